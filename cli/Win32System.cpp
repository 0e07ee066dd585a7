#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <string>
#include <system_error>

#include "cli/System.h"

namespace zindle::cli {

const char kSeparator = '\\';

namespace {

// A symbolic link or a junction; other reparse points (a file that a cloud service keeps, a
// deduplicated one) are the files they stand for.
bool IsLinkEntry(const WIN32_FIND_DATAA& found) {
  return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
          found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
}

}  // namespace

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries, int& error) {
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    error = static_cast<int>(::GetLastError());
    return false;
  }
  error = 0;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    // A junction or a symbolic link to a folder is not followed.
    const DWORD attributes = found.dwFileAttributes;
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    entries.push_back({name, folder, IsLinkEntry(found)});
  } while (::FindNextFileA(search, &found));
  if (::GetLastError() != ERROR_NO_MORE_FILES) error = static_cast<int>(::GetLastError());
  ::FindClose(search);
  return error == 0;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string SystemMessage(int error) { return std::system_category().message(error); }

std::string AbsolutePath(const std::string& path) {
  if (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return {};
  const DWORD length = ::GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return {};
  std::string full(length, '\0');
  const DWORD written = ::GetFullPathNameA(path.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return {};
  full.resize(written);
  return full;
}

SmallFile ReadSmallFile(const std::string& path, std::size_t limit, std::string& text, int& error) {
  error = 0;
  text.clear();
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return SmallFile::Missing;
    error = static_cast<int>(code);
    return SmallFile::Failed;
  }
  SmallFile outcome = SmallFile::Read;
  LARGE_INTEGER size{};
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    outcome = SmallFile::NotRegular;
  } else if (::GetFileSizeEx(file, &size) &&
             static_cast<unsigned long long>(size.QuadPart) > limit) {
    outcome = SmallFile::TooLarge;
  }
  char chunk[4096];
  DWORD got = 0;
  while (outcome == SmallFile::Read) {
    if (!::ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
      error = static_cast<int>(::GetLastError());
      outcome = SmallFile::Failed;
    } else if (got == 0) {
      break;
    } else if (text.size() + got > limit) {
      outcome = SmallFile::TooLarge;
    } else {
      text.append(chunk, got);
    }
  }
  ::CloseHandle(file);
  if (outcome != SmallFile::Read) text.clear();
  return outcome;
}

bool IdentifyFile(const std::string& path, FileId& id) {
  HANDLE file =
      ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  if (!known) return false;
  id = {info.dwVolumeSerialNumber,
        (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return true;
}

std::string ResolvedPath(const std::string& path) {
  HANDLE file =
      ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string resolved(MAX_PATH, '\0');
  DWORD length =
      ::GetFinalPathNameByHandleA(file, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
  if (length >= resolved.size()) {
    resolved.resize(length + 1);
    length =
        ::GetFinalPathNameByHandleA(file, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
  }
  ::CloseHandle(file);
  if (length == 0 || length >= resolved.size()) return {};
  resolved.resize(length);
  if (resolved.starts_with("\\\\?\\UNC\\")) return "\\\\" + resolved.substr(8);
  if (resolved.starts_with("\\\\?\\")) return resolved.substr(4);
  return resolved;
}

bool IsLink(const std::string& path) {
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  ::FindClose(search);
  return IsLinkEntry(found);
}

bool IsLeftOver(std::string_view name) {
  // GetTempFileName's "zdlXXXX.tmp": a prefix, up to four hex digits, ".tmp".
  if (name.size() < 8 || name.size() > 11) return false;
  const auto folded = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  std::string lower;
  for (const char c : name) lower += folded(c);
  if (!lower.starts_with("zdl") || !lower.ends_with(".tmp")) return false;
  for (std::size_t k = 3; k + 4 < lower.size(); ++k) {
    if (!std::isxdigit(static_cast<unsigned char>(lower[k]))) return false;
  }
  return true;
}

namespace {

std::atomic<int> g_status{0};
std::atomic<bool> g_readingInput{false};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const int status = event == CTRL_C_EVENT ? 130 : 143;
  if (g_status.load() != 0 || g_readingInput.load()) ::ExitProcess(static_cast<UINT>(status));
  g_status.store(status);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    // The system ends the process when this returns: give the files under way their time.
    ::Sleep(4000);
  }
  return TRUE;
}

}  // namespace

void CatchInterrupts() { ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

int Interrupted() noexcept { return g_status.load(); }

void ReadingStandardInput(bool reading) noexcept {
  g_readingInput.store(reading);
  if (reading && g_status.load() != 0) ::ExitProcess(static_cast<UINT>(g_status.load()));
}

bool StandardInputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void PrepareStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

void WriteStandard(Stream stream, std::string_view text) {
  HANDLE handle = ::GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  while (!text.empty()) {
    const DWORD chunk = text.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(text.size());
    DWORD written = 0;
    if (!::WriteFile(handle, text.data(), chunk, &written, nullptr)) {
      const DWORD error = ::GetLastError();
      // ERROR_NO_DATA: an anonymous pipe's reader closed it; ERROR_PIPE_NOT_CONNECTED: a named
      // pipe's, and a POSIX pipe's under Wine.
      if (stream == Stream::Output && (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ||
                                       error == ERROR_PIPE_NOT_CONNECTED)) {
        throw OutputClosed{};
      }
      if (stream == Stream::Error) return;
      OutputFailed failed;
      failed.error = static_cast<int>(error);
      throw failed;
    }
    text.remove_prefix(written);
  }
}

void CloseStandardOutput() {
  // Written through at once: nothing is deferred to the close.
}

}  // namespace zindle::cli
