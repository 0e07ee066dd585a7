#pragma once

#include <deque>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "conversion/SourceText.h"

namespace zindle::cli {

// One thing to do, in the order the output keeps.
struct Job {
  enum class Kind {
    Convert,    // a file, or standard input
    Unchanged,  // standard input standing for an excluded file: given back as it came
    Failure,    // found while walking: a path that does not exist, a folder that cannot be read
    Notice,     // told, and no failure: a file that an interrupted run left
  };
  Kind kind = Kind::Convert;
  std::string path;     // as messages show it
  std::string message;  // for a failure or a notice: what to tell, after "zindle: "
  bool standardInput = false;
  const TextRules* rules = nullptr;
  // Only the statements that touch these lines, when `someLines`.
  bool someLines = false;
  std::vector<LineRange> lines;
};

struct JobList {
  std::vector<Job> jobs;
  std::deque<TextRules> rules;  // those the jobs point to, one per folder
};

// The files named, and those under the folders named that an include takes (by default *.abap
// and *.abp, in any case), each folder's entries in byte order of their names, each with the
// rules of its folder's .zindle files (or of --config's file) under the command line's. The
// folders of version control (.git, .svn, .hg) are skipped, symbolic links to folders are not
// followed, nor links to files outside the folder walked; a link named is taken only when forced.
// Excludes and git's ignore rules leave files and folders out (named files too, unless forced),
// and so does a named file that no include takes (told, unless forced); "-" stands for standard
// input. A file reached by several names is taken once. Throws ConfigError for a configuration
// file that cannot be followed.
JobList CollectJobs(const Options& options);

// Whether an exclude of the settings leaves out the file at the absolute path (by its name or a
// folder it is in).
bool Excluded(const Settings& settings, const std::string& absolute);

// What --print-config shows for the path.
std::string DescribeSettings(const Options& options, const std::string& path);

}  // namespace zindle::cli
