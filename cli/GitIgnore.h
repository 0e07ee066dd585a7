#pragma once

#include <memory>
#include <string>

namespace zindle::cli {

// Git's ignore rules (.gitignore, .git/info/exclude, core.excludesFile) of the work trees that
// hold the paths asked about, read by libgit2. Where the build has no libgit2 nothing is ignored.
class GitIgnore {
 public:
  GitIgnore();
  ~GitIgnore();
  GitIgnore(const GitIgnore&) = delete;
  GitIgnore& operator=(const GitIgnore&) = delete;

  // Whether the build knows git's rules at all.
  static bool Supported();
  // Whether git ignores the absolute path (a folder when `folder`): it matches the rules and git
  // tracks no such file (no file in such a folder); false outside a work tree.
  bool ignored(const std::string& absolute, bool folder);

 private:
  struct Repositories;
  std::unique_ptr<Repositories> repositories_;
};

}  // namespace zindle::cli
