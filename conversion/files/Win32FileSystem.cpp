// The seam over Win32: a file another program has open for writing is refused by the system
// itself (a sharing violation, 32). A save writes a new file beside the target, flushes it and
// lets ReplaceFileA put it in place, which keeps the target's ACL, attributes and creation time;
// where a replacement would not be the same file (a second hard link) or is not allowed (a
// reader that shares writing but not deleting, a folder that takes no new file) the target is
// written in place, as an editor that keeps a file open expects.
//
// A file read for a save that must find it unchanged is held open until the save, sharing only
// reading, so that no other program may write, rename or remove it meanwhile; after that handle
// is closed, the file's volume, number, size and last write time are compared with what was read
// before anything is written and again right before the replacement.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "conversion/files/FileSystem.h"

namespace zindle::files {

const std::error_category& SystemErrors() noexcept { return std::system_category(); }
int OutOfMemoryError() noexcept { return ERROR_NOT_ENOUGH_MEMORY; }
int ChangedMeanwhileError() noexcept { return ERROR_FILE_INVALID; }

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
  // False, with the system's error, when the folder takes no new file.
  bool create(const std::string& target) {
    char name[MAX_PATH];
    if (::GetTempFileNameA(FolderOf(target).c_str(), "zdl", 0, name) == 0) return false;
    path_ = name;
    file_ = Handle(::CreateFileA(name, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    return file_.valid();
  }
  ~Replacement() {
    file_ = Handle();
    if (!path_.empty()) ::DeleteFileA(path_.c_str());
  }
  HANDLE get() const noexcept { return file_.get(); }
  const std::string& path() const noexcept { return path_; }
  void finish(const std::string& fileName) {
    if (!::FlushFileBuffers(file_.get())) FailLast(fileName, Step::Write);
    if (!::CloseHandle(file_.release())) FailLast(fileName, Step::Write);
  }
  // Puts the finished file in the target's place; false, with the system's error, when refused.
  bool replace(const std::string& target, bool targetExists) {
    const BOOL replaced =
        targetExists ? ::ReplaceFileA(target.c_str(), path_.c_str(), nullptr,
                                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                     : ::MoveFileExA(path_.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    if (replaced) path_.clear();
    return replaced != FALSE;
  }

 private:
  Handle file_;
  std::string path_;
};

// The existing file open for writing, others still reading; with `access` DELETE too, which a
// replacement needs. The open meets exactly the refusal that writing would: read-only (5) or open
// for writing elsewhere (32).
Handle OpenExisting(const std::string& target, DWORD access) {
  return Handle(::CreateFileA(target.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

// A replacement would leave the file's other names with the old text.
bool HasOtherNames(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  // Unknown counts as more: writing in place keeps whatever the file is.
  return !::GetFileInformationByHandle(file, &info) || info.nNumberOfLinks != 1;
}

// The refusals of a replacement that leave the target as it was: someone opened it since.
bool ReplaceRefused(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
         error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

void WriteInPlace(HANDLE file, const std::string& fileName,
                  const std::function<void(Output&)>& write) {
  HandleOutput output(file, fileName);
  write(output);
  if (!::SetEndOfFile(file) || !::FlushFileBuffers(file)) FailLast(fileName, Step::Write);
}

// The finished replacement's bytes, for writing them in place after all.
void CopyOf(const std::string& path, Output& output, const std::string& fileName) {
  Handle file(::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) FailLast(fileName, Step::Write);
  std::vector<char> buffer(1 << 20);
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      FailLast(fileName, Step::Write);
    }
    if (got == 0) return;
    output.write(buffer.data(), got);
  }
}

FileStamp StampOf(const BY_HANDLE_FILE_INFORMATION& info) {
  const auto wide = [](DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
  };
  return {info.dwVolumeSerialNumber, wide(info.nFileIndexHigh, info.nFileIndexLow),
          wide(info.nFileSizeHigh, info.nFileSizeLow),
          static_cast<std::int64_t>(
              wide(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)),
          0};
}

bool Matches(HANDLE file, const FileStamp& stamp) {
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileInformationByHandle(file, &info) && StampOf(info) == stamp;
}

// A save of bytes known beforehand, of a file read at `readFrom`.
struct Expected {
  std::string_view text;
  const InputFile& readFrom;
};

// Throws ChangedMeanwhile unless the file by that name is still the one that was read; `open`,
// when given, is that file open already.
void RefuseIfChanged(const Expected& expected, const std::string& target,
                     const std::string& fileName, HANDLE open = INVALID_HANDLE_VALUE) {
  BeforeReplace(fileName);
  if (open != INVALID_HANDLE_VALUE) {
    if (!Matches(open, expected.readFrom.stamp())) FailChanged(fileName);
    return;
  }
  Handle file(::CreateFileA(target.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid() || !Matches(file.get(), expected.readFrom.stamp())) FailChanged(fileName);
}

// In place with room for the whole text taken first: the file grown to its new size, which a
// full disk refuses before any byte of it changes.
void WriteWholeInPlace(HANDLE file, const std::string& fileName, std::string_view text) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size)) FailLast(fileName, Step::Write);
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(text.size());
  if (at.QuadPart > size.QuadPart) {
    if (!::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !::SetEndOfFile(file)) {
      FailLast(fileName, Step::Write, "no room for the new text");
    }
    at.QuadPart = 0;
    if (!::SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) FailLast(fileName, Step::Write);
  }
  WriteInPlace(file, fileName, [&](Output& output) { output.write(text.data(), text.size()); });
}

// Makes the file hold what `write` writes; with `expected`, only while it is still what was read.
void SaveWith(const std::string& fileName, const std::function<void(Output&)>& write,
              const Expected* expected) {
  const std::string target = FullPath(fileName, fileName);
  const auto inPlace = [&](HANDLE file) {
    if (expected == nullptr) return WriteInPlace(file, fileName, write);
    RefuseIfChanged(*expected, target, fileName, file);
    WriteWholeInPlace(file, fileName, expected->text);
  };
  // The stamp is read through this handle too.
  const DWORD access = GENERIC_WRITE | (expected != nullptr ? FILE_READ_ATTRIBUTES : 0);
  Handle existing = OpenExisting(target, access | DELETE);
  bool mayReplace = existing.valid();
  if (!existing.valid()) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) {
      // A reader that does not share deletion, or rights to write but not to delete: the file
      // may still be written, only not replaced. Asked first, as a refused ReplaceFileA may
      // leave a file of its own behind.
      existing = OpenExisting(target, access);
      if (!existing.valid()) FailLast(fileName, Step::Create);
    } else if (error != ERROR_FILE_NOT_FOUND) {
      FailLast(fileName, Step::Create);
    }
  }
  const bool exists = existing.valid();
  if (!exists && expected != nullptr) FailChanged(fileName);
  if (exists) {
    RequireDiskFile(existing.get(), fileName, Step::Create);
    if (expected != nullptr && !Matches(existing.get(), expected->readFrom.stamp())) {
      FailChanged(fileName);
    }
    if (!mayReplace || HasOtherNames(existing.get())) return inPlace(existing.get());
  }
  Replacement replacement;
  if (!replacement.create(target)) {
    if (!exists || ::GetLastError() != ERROR_ACCESS_DENIED) FailLast(fileName, Step::Create);
    return inPlace(existing.get());
  }
  // Ours may not be open either while the file is replaced.
  existing = Handle();
  {
    HandleOutput output(replacement.get(), fileName);
    write(output);
  }
  replacement.finish(fileName);
  if (expected != nullptr) RefuseIfChanged(*expected, target, fileName);
  if (replacement.replace(target, exists)) return;
  if (!exists || !ReplaceRefused(::GetLastError())) FailLast(fileName, Step::Replace);
  existing = OpenExisting(target, access);
  if (!existing.valid()) FailLast(fileName, Step::Create);
  if (expected != nullptr) return inPlace(existing.get());
  WriteInPlace(existing.get(), fileName,
               [&](Output& output) { CopyOf(replacement.path(), output, fileName); });
}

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
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(file.get(), &info)) stamp_ = StampOf(info);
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
  SaveWith(fileName, write, nullptr);
}

void SaveFileIfUnchanged(const std::string& fileName, std::string_view text, InputFile& readFrom) {
  // Our own reading handle would refuse our writing and the replacement.
  readFrom.close();
  const Expected expected{text, readFrom};
  SaveWith(
      fileName, [&](Output& output) { output.write(text.data(), text.size()); }, &expected);
}

}  // namespace zindle::files
