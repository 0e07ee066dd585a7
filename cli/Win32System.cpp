#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <system_error>

#include "cli/System.h"

namespace zindle::cli {

const char kSeparator = '\\';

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
    entries.push_back({name, folder});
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
      if (stream == Stream::Output && (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA)) {
        throw OutputClosed{};
      }
      return;
    }
    text.remove_prefix(written);
  }
}

}  // namespace zindle::cli
