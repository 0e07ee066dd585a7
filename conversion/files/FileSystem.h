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
// The system's code for a file that is no longer the one that was opened.
int ChangedMeanwhileError() noexcept;

// What was being done to a file when it failed; each has the one text that the error shows.
enum class Step { Open, Read, Close, Create, Write, Replace };
std::string_view TextOf(Step step) noexcept;

// Throws the IoError for this code and step, naming the file; `why` adds a reason of our own.
[[noreturn]] void Fail(int systemError, const std::string& fileName, Step step,
                       std::string_view why = {});

// Throws ChangedMeanwhile for this file.
[[noreturn]] void FailChanged(const std::string& fileName);

// What a file was when it was opened: its device and number, its size and the times of its last
// write and of its last change of any kind, in the system's own units (0 where it has none). Any
// write, append, removal or replacement since gives another stamp, unless it falls within the
// same tick of the file system's clock as the change before and keeps the size.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  bool operator==(const FileStamp&) const = default;
};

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
  // The file as it was opened.
  const FileStamp& stamp() const noexcept { return stamp_; }
  // The system's handle, while open; -1 once closed.
  std::intptr_t handle() const noexcept { return handle_; }
  // Reads up to `room` bytes into `into`; 0 at the end.
  std::size_t read(char* into, std::size_t room);
  void close();

 private:
  InputFile() = default;
  std::string name_;
  std::intptr_t handle_ = -1;
  std::size_t sizeHint_ = 0;
  FileStamp stamp_;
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

// Makes the file hold exactly `text`, as SaveFile does, but only while it is still the file that
// `readFrom` read: where another program has written, grown, replaced or removed it since, this
// throws ChangedMeanwhile, writes nothing and leaves no new file. The check is made last, right
// before the replacement takes the file's place, or before the first byte written in place. In
// place, room for the whole text is reserved first; where the file system reserves none, a
// text longer than the file is refused. A full disk or a size limit then leaves the file as it
// was; only a failing device can stop the write part way, and that is reported.
void SaveFileIfUnchanged(const std::string& fileName, std::string_view text, InputFile& readFrom);

// For tests: called with the file's name at the moment SaveFileIfUnchanged checks the file, so
// that another writer can be made to come exactly then. Empty by default.
void SetBeforeReplace(std::function<void(const std::string&)> hook);
// Runs it, if set.
void BeforeReplace(const std::string& fileName);

}  // namespace zindle::files
