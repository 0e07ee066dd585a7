#pragma once

#include <string>

namespace zindle::cli {

// What opening a repository needs of the operating system, one version over POSIX and one over
// Win32. Paths here are in git's encoding, UTF-8 (libgit2 takes and gives no other).

// The system's absolute path in git's encoding: as it is on POSIX, from the ANSI code page, which
// the Windows build's paths are in, to UTF-8 on Windows.
std::string GitPath(const std::string& absolute);
// Whether the folder holds an entry `.git` (a folder, or a file that points to one).
bool HasGitEntry(const std::string& folder);
// Why git refuses the repository that would hold the absolute `folder`, once libgit2's open of it
// failed with `error`: another user's repository ("dubious ownership"), a `.git` that cannot be
// read. Empty where there is simply none; else `where` is the work tree it refuses.
std::string GitRefusal(const std::string& folder, int error, std::string& where);

}  // namespace zindle::cli
