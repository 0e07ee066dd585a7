#include "cli/Paths.h"

#include <cctype>
#include <utility>

#include "cli/System.h"

namespace zindle::cli {

namespace {

char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The end of a '[…]' class starting at `at`, or npos when it is not one (then '[' is itself).
std::size_t ClassEnd(std::string_view glob, std::size_t at) {
  std::size_t k = at + 1;
  if (k < glob.size() && (glob[k] == '!' || glob[k] == '^')) ++k;
  if (k < glob.size() && glob[k] == ']') ++k;  // a ']' first is one of the class
  const std::size_t close = glob.find(']', k);
  return close == std::string_view::npos ? close : close + 1;
}

bool InClass(std::string_view set, char c) {
  const bool negated = !set.empty() && (set[0] == '!' || set[0] == '^');
  if (negated) set.remove_prefix(1);
  bool hit = false;
  for (std::size_t k = 0; k < set.size(); ++k) {
    if (k + 2 < set.size() && set[k + 1] == '-') {
      hit |= Folded(set[k]) <= Folded(c) && Folded(c) <= Folded(set[k + 2]);
      k += 2;
    } else {
      hit |= Folded(set[k]) == Folded(c);
    }
  }
  return hit != negated && c != '/';
}

// As git's wildmatch: a mismatch goes back only to the last '*' (which cannot reach over a '/'),
// else to the last '**', so that the work is bounded by the name's length times the glob's and
// never grows with the number of stars.
bool Match(std::string_view glob, std::string_view text) {
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t g = 0;
  std::size_t t = 0;
  std::size_t starGlob = kNone;  // after the last '*'
  std::size_t starText = 0;      // where what it stands for ends
  std::size_t deepGlob = kNone;  // after the last '**'
  std::size_t deepText = 0;
  // "**/" at the start or after a '/': the rest starts there or after any '/' further on.
  bool deepSlash = false;
  for (;;) {
    if (g < glob.size() && glob[g] == '*') {
      std::size_t end = g;
      while (end < glob.size() && glob[end] == '*') ++end;
      if (end - g >= 2) {
        deepSlash = end < glob.size() && glob[end] == '/' && (g == 0 || glob[g - 1] == '/');
        deepGlob = deepSlash ? end + 1 : end;
        deepText = t;
        starGlob = kNone;
        g = deepGlob;
      } else {
        starGlob = end;
        starText = t;
        g = end;
      }
      continue;
    }
    if (g == glob.size() && t == text.size()) return true;
    bool matched = false;
    std::size_t next = g + 1;
    if (g < glob.size() && t < text.size()) {
      const char c = glob[g];
      const std::size_t end = c == '[' ? ClassEnd(glob, g) : kNone;
      if (end != kNone) {
        matched = InClass(glob.substr(g + 1, end - g - 2), text[t]);
        next = end;
      } else if (c == '?') {
        matched = text[t] != '/';
      } else {
        matched = Folded(c) == Folded(text[t]);
      }
    }
    if (matched) {
      g = next;
      ++t;
      continue;
    }
    if (starGlob != kNone && starText < text.size() && text[starText] != '/') {
      g = starGlob;
      t = ++starText;
      continue;
    }
    if (deepGlob == kNone) return false;
    starGlob = kNone;
    if (deepSlash) {
      const std::size_t slash = text.find('/', deepText);
      if (slash == kNone) return false;
      deepText = slash + 1;
    } else {
      if (deepText == text.size()) return false;
      ++deepText;
    }
    g = deepGlob;
    t = deepText;
  }
}

bool IsSeparator(char c) { return c == '/' || c == kSeparator; }

}  // namespace

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

bool GlobMatches(std::string_view glob, std::string_view text) { return Match(glob, text); }

PathGlob::PathGlob(std::string pattern, std::string base)
    : text_(pattern), pattern_(std::move(pattern)), base_(std::move(base)) {
  if (!pattern_.empty() && pattern_.back() == '/') {
    foldersOnly_ = true;
    pattern_.pop_back();
  }
  if (pattern_.starts_with("./")) pattern_.erase(0, 2);
  path_ = pattern_.find('/') != std::string::npos;
  if (!pattern_.empty() && pattern_[0] == '/') pattern_.erase(0, 1);
}

bool PathGlob::matches(std::string_view absolute, bool folder) const {
  if (foldersOnly_ && !folder) return false;
  if (!path_) return Match(pattern_, BaseName(absolute));
  std::string relative;
  return RelativePath(absolute, base_, relative) && Match(pattern_, relative);
}

bool RelativePath(std::string_view absolute, std::string_view base, std::string& relative) {
  while (!base.empty() && IsSeparator(base.back())) base.remove_suffix(1);
  if (absolute.size() <= base.size() + 1 || !IsSeparator(absolute[base.size()])) return false;
  for (std::size_t k = 0; k < base.size(); ++k) {
    // Windows' names are the same in any case; POSIX's are not.
    const bool same =
        kSeparator == '\\' ? Folded(absolute[k]) == Folded(base[k]) : absolute[k] == base[k];
    if (!same && !(IsSeparator(absolute[k]) && IsSeparator(base[k]))) return false;
  }
  relative.assign(absolute.substr(base.size() + 1));
  for (char& c : relative) {
    if (c == kSeparator) c = '/';
  }
  return true;
}

std::string_view BaseName(std::string_view path) {
  std::size_t at = path.size();
  while (at > 0 && !IsSeparator(path[at - 1])) --at;
  return path.substr(at);
}

std::string ParentFolder(std::string_view absolute) {
  std::size_t end = absolute.size();
  while (end > 0 && IsSeparator(absolute[end - 1])) --end;
  while (end > 0 && !IsSeparator(absolute[end - 1])) --end;
  if (end == 0) return {};
  // The separator stays where it is all that is left of a root ("/", "C:\\").
  std::size_t keep = end - 1;
  while (keep > 0 && IsSeparator(absolute[keep - 1])) --keep;
  if (keep == 0 || absolute[keep - 1] == ':') keep = end;
  return std::string(absolute.substr(0, keep));
}

std::string Joined(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && !IsSeparator(path.back())) path += kSeparator;
  path.append(name);
  return path;
}

}  // namespace zindle::cli
