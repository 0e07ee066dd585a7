#pragma once

#include <string>
#include <vector>

namespace zindle::cli {

// One thing to do, in the order the output keeps: a file to convert, or a failure found while
// walking (a path that does not exist, a folder that cannot be read).
struct Job {
  std::string path;
  std::string failure;  // "what failed: reason", empty for a file to convert
};

// The files named, and those under the folders named that match one of the globs (by name, in
// any case), each folder's entries in byte order of their names. Hidden folders are skipped and
// symbolic links to folders are not followed; "-" stands for standard input.
std::vector<Job> CollectJobs(const std::vector<std::string>& paths,
                             const std::vector<std::string>& includes);

}  // namespace zindle::cli
