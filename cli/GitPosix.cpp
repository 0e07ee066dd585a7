#include <git2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cli/GitRepository.h"
#include "cli/Paths.h"
#include "cli/System.h"

namespace zindle::cli {

std::string GitPath(const std::string& absolute) { return absolute; }

bool HasGitEntry(const std::string& folder) {
  return ::access(Joined(folder, ".git").c_str(), F_OK) == 0;
}

std::string GitRefusal(const std::string& folder, int error, std::string& where) {
  // The nearest folder, this one or one above, whose `.git` is a repository's, as libgit2 looks.
  for (std::string at = folder; !at.empty(); at = ParentFolder(at)) {
    const std::string git = Joined(at, ".git");
    struct stat status {};
    if (::stat(git.c_str(), &status) == 0) {
      where = at;
      // libgit2 takes a `.git` it cannot read, and another user's, for no repository at all.
      if (::access(git.c_str(), R_OK | X_OK) != 0) {
        const int cause = errno;
        return "cannot read " + git + ": " + SystemMessage(cause);
      }
      const bool repository =
          S_ISREG(status.st_mode) || ::access(Joined(git, "HEAD").c_str(), F_OK) == 0;
      if (repository && error != GIT_ENOTFOUND) {
        const git_error* last = git_error_last();
        return last != nullptr && last->message != nullptr ? last->message
                                                           : "error " + std::to_string(error);
      }
      if (repository && (status.st_uid != ::geteuid() || ::stat(at.c_str(), &status) != 0 ||
                         status.st_uid != ::geteuid())) {
        return "dubious ownership: owned by another user";
      }
    }
    if (ParentFolder(at) == at) break;
  }
  return {};
}

}  // namespace zindle::cli
