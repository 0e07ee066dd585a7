#include "cli/Walk.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zindle::cli {

namespace {

std::string Reason(std::string_view what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

bool Included(const char* name, const std::vector<std::string>& includes) {
  return std::any_of(includes.begin(), includes.end(), [name](const std::string& glob) {
    return ::fnmatch(glob.c_str(), name, FNM_CASEFOLD) == 0;
  });
}

void Walk(const std::string& folder, const std::vector<std::string>& includes,
          std::vector<Job>& jobs) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    jobs.push_back({folder, Reason("cannot read folder", errno)});
    return;
  }
  struct Entry {
    std::string name;
    bool folder;
  };
  std::vector<Entry> entries;
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st;
      isFolder = ::lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    // A link to a folder is not followed. Anything else with a matching name is taken, so that
    // what is wrong with it (a FIFO, a dangling link) is reported when it is opened.
    if (isFolder) {
      if (name[0] != '.') entries.push_back({name, true});
    } else if (Included(name, includes)) {
      entries.push_back({name, false});
    }
  }
  ::closedir(dir);
  if (error != 0) jobs.push_back({folder, Reason("cannot read folder", error)});
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  for (const Entry& entry : entries) {
    const std::string path = folder == "/" ? "/" + entry.name : folder + "/" + entry.name;
    if (entry.folder) {
      Walk(path, includes, jobs);
    } else {
      jobs.push_back({path, {}});
    }
  }
}

}  // namespace

std::vector<Job> CollectJobs(const std::vector<std::string>& paths,
                             const std::vector<std::string>& includes) {
  std::vector<Job> jobs;
  for (const std::string& path : paths) {
    struct stat st;
    if (path != "-" && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::string folder = path;
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      Walk(folder, includes, jobs);
    } else {
      // Anything else is converted as named; what is wrong with it shows when it is opened.
      jobs.push_back({path, {}});
    }
  }
  return jobs;
}

}  // namespace zindle::cli
