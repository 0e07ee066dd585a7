#pragma once

#include <string>
#include <string_view>

namespace zindle::cli {

// A shell-style glob ('*', '?', '[…]', '**'), matched in any case: ABAP file names come in both.
// '*' and '?' stop at '/', '**' (or more stars) spans folders ("**/" at the start or after a '/'
// also matches no folder at all). The work is bounded by the text's length times the glob's.
bool GlobMatches(std::string_view glob, std::string_view text);

// A glob of the command line or of a configuration file, read as .gitignore reads its lines: one
// with a '/' before its end is matched against the path relative to `base`, one without against a
// name; a '/' at its end limits it to folders.
class PathGlob {
 public:
  // `base`: the absolute folder a path glob is relative to, with the system's separators.
  PathGlob(std::string pattern, std::string base);
  const std::string& text() const noexcept { return text_; }
  const std::string& base() const noexcept { return base_; }
  // Whether the glob matches the absolute path itself (not what it is inside of).
  bool matches(std::string_view absolute, bool folder) const;

 private:
  std::string text_;     // as given
  std::string pattern_;  // without a leading or trailing '/'
  std::string base_;
  bool path_ = false;
  bool foldersOnly_ = false;
};

// The path from `base` to `absolute` with '/' between names; false when it is not under `base`.
bool RelativePath(std::string_view absolute, std::string_view base, std::string& relative);
// The folder that holds the absolute path; empty for a root.
std::string ParentFolder(std::string_view absolute);
// The name after the path's last separator.
std::string_view BaseName(std::string_view path);
// The folder and the name with one separator between them.
std::string Joined(std::string_view folder, std::string_view name);
// ASCII capitals made small, every other byte as it is: keys and values that go in any case.
std::string Lowered(std::string_view text);

}  // namespace zindle::cli
