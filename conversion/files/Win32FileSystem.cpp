// The seam over Win32: a file another program has open for writing is refused by the system
// itself (a sharing violation, 32), and a save writes a new file beside the target, flushes it
// and lets ReplaceFileA put it in place, which keeps the target's ACL, attributes and creation
// time.
#include <windows.h>

#include <string>
#include <utility>

#include "conversion/files/FileSystem.h"

namespace zindle::files {

const std::error_category& SystemErrors() noexcept { return std::system_category(); }
int OutOfMemoryError() noexcept { return ERROR_NOT_ENOUGH_MEMORY; }

namespace {

[[noreturn]] void FailLast(const std::string& fileName, Step step, std::string_view why = {}) {
  Fail(static_cast<int>(::GetLastError()), fileName, step, why);
}

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) noexcept : handle_(handle) {}
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&& other) noexcept {
    if (valid()) ::CloseHandle(handle_);
    handle_ = other.release();
    return *this;
  }
  HANDLE get() const noexcept { return handle_; }
  bool valid() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() noexcept { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  HANDLE handle_;
};

void RequireDiskFile(HANDLE file, const std::string& fileName, Step step) {
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    Fail(ERROR_INVALID_FUNCTION, fileName, step, "it is not a regular file");
  }
}

class HandleOutput final : public Output {
 public:
  HandleOutput(HANDLE file, const std::string& fileName) : file_(file), fileName_(fileName) {}
  void write(const char* data, std::size_t size) override {
    while (size > 0) {
      const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
      DWORD written = 0;
      if (!::WriteFile(file_, data, chunk, &written, nullptr)) FailLast(fileName_, Step::Write);
      if (written == 0) Fail(ERROR_DISK_FULL, fileName_, Step::Write);
      data += written;
      size -= written;
    }
  }

 private:
  HANDLE file_;
  const std::string& fileName_;
};

// The full path with the system's separators: the replacement is made beside it and renamed
// over it by that name.
std::string FullPath(const std::string& path, const std::string& fileName) {
  const DWORD length = ::GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) FailLast(fileName, Step::Create);
  std::string full(length, '\0');
  const DWORD written = ::GetFullPathNameA(path.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) FailLast(fileName, Step::Create);
  full.resize(written);
  return full;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash + 1);
}

// A new file beside the target, removed again unless it took the target's place.
class Replacement {
 public:
  explicit Replacement(const std::string& target, const std::string& fileName) {
    char name[MAX_PATH];
    if (::GetTempFileNameA(FolderOf(target).c_str(), "zdl", 0, name) == 0) {
      FailLast(fileName, Step::Create);
    }
    path_ = name;
    file_ = Handle(::CreateFileA(name, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_.valid()) FailLast(fileName, Step::Create);
  }
  ~Replacement() {
    file_ = Handle();
    if (!path_.empty()) ::DeleteFileA(path_.c_str());
  }
  HANDLE get() const noexcept { return file_.get(); }
  void commit(const std::string& target, bool targetExists, const std::string& fileName) {
    if (!::FlushFileBuffers(file_.get())) FailLast(fileName, Step::Write);
    ::CloseHandle(file_.release());
    const BOOL replaced =
        targetExists ? ::ReplaceFileA(target.c_str(), path_.c_str(), nullptr,
                                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                     : ::MoveFileExA(path_.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!replaced) FailLast(fileName, Step::Replace);
    path_.clear();
  }

 private:
  Handle file_;
  std::string path_;
};

}  // namespace

InputFile::InputFile(const std::string& fileName) : name_(fileName) {
  // Others may read it meanwhile, but none may have it open for writing: the system refuses that
  // open with a sharing violation.
  Handle file(::CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) FailLast(fileName, Step::Open);
  RequireDiskFile(file.get(), fileName, Step::Open);
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(file.get(), &size)) sizeHint_ = static_cast<std::size_t>(size.QuadPart);
  handle_ = reinterpret_cast<std::intptr_t>(file.release());
}

InputFile InputFile::StandardInput(const std::string& name) {
  InputFile input;
  input.name_ = name;
  input.handle_ = reinterpret_cast<std::intptr_t>(::GetStdHandle(STD_INPUT_HANDLE));
  input.owned_ = false;
  return input;
}

InputFile::~InputFile() {
  if (owned_ && handle_ != -1) ::CloseHandle(AsHandle(handle_));
}

std::size_t InputFile::read(char* into, std::size_t room) {
  const DWORD chunk = room > (1u << 30) ? (1u << 30) : static_cast<DWORD>(room);
  DWORD got = 0;
  if (!::ReadFile(AsHandle(handle_), into, chunk, &got, nullptr)) {
    // The writing end of a pipe that has gone is the end of the input.
    if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
    FailLast(name_, Step::Read);
  }
  return got;
}

void InputFile::close() {
  if (!owned_ || handle_ == -1) return;
  if (!::CloseHandle(AsHandle(std::exchange(handle_, -1)))) FailLast(name_, Step::Close);
}

void SaveFile(const std::string& fileName, const std::function<void(Output&)>& write) {
  // Opening the target for writing first gives exactly the refusal that writing it would meet:
  // read-only (5) or open in another program (32).
  const std::string target = FullPath(fileName, fileName);
  Handle existing(::CreateFileA(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!existing.valid() && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
    FailLast(fileName, Step::Create);
  }
  if (existing.valid()) RequireDiskFile(existing.get(), fileName, Step::Create);
  const bool exists = existing.valid();
  existing = Handle();
  Replacement replacement(target, fileName);
  HandleOutput output(replacement.get(), fileName);
  write(output);
  replacement.commit(target, exists, fileName);
}

}  // namespace zindle::files
