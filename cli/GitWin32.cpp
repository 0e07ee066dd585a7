#include <git2.h>
#include <windows.h>

#include "cli/GitRepository.h"
#include "cli/Paths.h"

namespace zindle::cli {

namespace {

std::wstring Wide(const std::string& text, UINT codePage) {
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (length > 0) ::MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

bool Exists(const std::string& path) {
  return ::GetFileAttributesW(Wide(path, CP_UTF8).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

std::string GitPath(const std::string& absolute) {
  const std::wstring wide = Wide(absolute, CP_ACP);
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string path(static_cast<std::size_t>(length), '\0');
  if (length > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, path.data(), length, nullptr, nullptr);
  }
  return path;
}

bool HasGitEntry(const std::string& folder) { return Exists(Joined(folder, ".git")); }

std::string GitRefusal(const std::string& folder, int error, std::string& where) {
  // libgit2 checks the owner itself here (the current user's or the Administrators'), and says
  // why it refuses; the nearest `.git` names the work tree it refuses.
  if (error == GIT_ENOTFOUND) return {};
  for (std::string at = folder; !at.empty(); at = ParentFolder(at)) {
    if (HasGitEntry(at)) {
      where = at;
      const git_error* last = git_error_last();
      return last != nullptr && last->message != nullptr ? last->message
                                                         : "error " + std::to_string(error);
    }
    if (ParentFolder(at) == at) break;
  }
  return {};
}

}  // namespace zindle::cli
