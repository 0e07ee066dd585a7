#pragma once

// The seam between the reading and writing rules and the operating system: one version over
// POSIX, one over Win32. Every failure is an IoError carrying the system's own code.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace zindle::files {

// The system's error codes: errno on POSIX, GetLastError() on Windows.
const std::error_category& SystemErrors() noexcept;
// The system's code for running out of memory.
int OutOfMemoryError() noexcept;

// What was being done to a file when it failed; each has the one text that the error shows.
enum class Step { Open, Read, Close, Create, Write, Replace };
std::string_view TextOf(Step step) noexcept;

// Throws the IoError for this code and step, naming the file; `why` adds a reason of our own.
[[noreturn]] void Fail(int systemError, const std::string& fileName, Step step,
                       std::string_view why = {});

// A source file open for reading: a regular file that no other program is writing.
class InputFile {
 public:
  explicit InputFile(const std::string& fileName);
  // The process's standard input, named `name` in errors.
  static InputFile StandardInput(const std::string& name);
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&&) = delete;
  ~InputFile();

  // The size the file had when it was opened; 0 when unknown.
  std::size_t sizeHint() const noexcept { return sizeHint_; }
  const std::string& name() const noexcept { return name_; }
  // Reads up to `room` bytes into `into`; 0 at the end.
  std::size_t read(char* into, std::size_t room);
  void close();

 private:
  InputFile() = default;
  std::string name_;
  std::intptr_t handle_ = -1;
  std::size_t sizeHint_ = 0;
  bool owned_ = true;
};

// Where a save writes its bytes.
class Output {
 public:
  virtual void write(const char* data, std::size_t size) = 0;

 protected:
  ~Output() = default;
};

// Makes the file hold exactly what `write` writes: through a new file beside it that replaces it
// once complete and on disk, where that keeps the file what it was, else in place.
void SaveFile(const std::string& fileName, const std::function<void(Output&)>& write);

}  // namespace zindle::files
