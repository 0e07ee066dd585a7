#include "cli/Walk.h"

#include <algorithm>
#include <cctype>

#include "cli/System.h"

namespace zindle::cli {

namespace {

std::string Reason(std::string_view what, int error) {
  return std::string(what) + ": " + SystemMessage(error);
}

char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Shell-style globs ('*', '?', '[…]'), matched in any case: ABAP file names come in both.
bool Matches(std::string_view glob, std::string_view name) {
  std::size_t g = 0, n = 0, starG = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (g < glob.size() && glob[g] == '*') {
      starG = g++;
      starN = n;
      continue;
    }
    if (g < glob.size() && glob[g] == '[') {
      const std::size_t close = glob.find(']', g + 2);
      if (close != std::string_view::npos) {
        const bool negated = glob[g + 1] == '!' || glob[g + 1] == '^';
        bool hit = false;
        for (std::size_t k = g + (negated ? 2 : 1); k < close; ++k) {
          if (k + 2 < close && glob[k + 1] == '-') {
            hit |= Folded(glob[k]) <= Folded(name[n]) && Folded(name[n]) <= Folded(glob[k + 2]);
            k += 2;
          } else {
            hit |= Folded(glob[k]) == Folded(name[n]);
          }
        }
        if (hit != negated) {
          g = close + 1;
          ++n;
          continue;
        }
      }
    } else if (g < glob.size() && (glob[g] == '?' || Folded(glob[g]) == Folded(name[n]))) {
      ++g;
      ++n;
      continue;
    }
    if (starG == std::string_view::npos) return false;
    g = starG + 1;
    n = ++starN;
  }
  while (g < glob.size() && glob[g] == '*') ++g;
  return g == glob.size();
}

bool Included(const std::string& name, const std::vector<std::string>& includes) {
  return std::any_of(includes.begin(), includes.end(),
                     [&name](const std::string& glob) { return Matches(glob, name); });
}

void Walk(const std::string& folder, const std::vector<std::string>& includes,
          std::vector<Job>& jobs) {
  std::vector<FolderEntry> entries;
  int error = 0;
  if (!ListFolder(folder, entries, error)) {
    jobs.push_back({folder, Reason("cannot read folder", error)});
    if (entries.empty()) return;
  }
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  for (const FolderEntry& entry : entries) {
    const std::string path = folder + kSeparator + entry.name;
    // Anything but a folder with a matching name is taken, so that what is wrong with it (a
    // FIFO, a dangling link) is reported when it is opened.
    if (entry.folder) {
      if (entry.name[0] != '.') Walk(path, includes, jobs);
    } else if (Included(entry.name, includes)) {
      jobs.push_back({path, {}});
    }
  }
}

}  // namespace

std::vector<Job> CollectJobs(const std::vector<std::string>& paths,
                             const std::vector<std::string>& includes) {
  std::vector<Job> jobs;
  for (const std::string& path : paths) {
    if (path != "-" && IsFolder(path)) {
      std::string folder = path;
      while (folder.size() > 1 && (folder.back() == '/' || folder.back() == kSeparator)) {
        folder.pop_back();
      }
      Walk(folder, includes, jobs);
    } else {
      // Anything else is converted as named; what is wrong with it shows when it is opened.
      jobs.push_back({path, {}});
    }
  }
  return jobs;
}

}  // namespace zindle::cli
