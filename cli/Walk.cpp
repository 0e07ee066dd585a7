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
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    const std::string path = folder + "/" + name;
    bool isFolder = entry->d_type == DT_DIR;
    bool isFile = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat st;
      if (::lstat(path.c_str(), &st) != 0) continue;
      isFolder = S_ISDIR(st.st_mode);
      // A link to a file is the file; a link to a folder is not followed.
      if (S_ISLNK(st.st_mode))
        isFile = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
      else
        isFile = S_ISREG(st.st_mode);
    }
    if (isFolder && name[0] != '.') entries.push_back({name, true});
    if (isFile && Included(name, includes)) entries.push_back({name, false});
  }
  const int error = errno;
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
