#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/Report.h"
#include "cli/Settings.h"
#include "conversion/SourceText.h"

namespace zindle::cli {

enum class Mode { Convert, Check, Diff, PrintConfig };

struct Options {
  // The style and the globs given here; they go over what configuration files say.
  Settings commandLine;
  // The window's rules exactly, and nothing of ours: no configuration, no off switch.
  bool likeWindow = false;
  CaseChoice windowChoice = CaseChoice::Upper;
  Mode mode = Mode::Convert;
  Report report = Report::Files;
  unsigned jobs = 1;
  bool useConfig = true;         // the .zindle files
  std::string configFile;        // --config: the one configuration file, in place of them
  bool useIgnore = true;         // git's ignore rules
  bool force = false;            // a named file taken whatever excludes it, a binary file converted
  std::string stdinName;         // the file that standard input stands for, if any
  std::vector<LineRange> lines;  // --lines, from 0: only the statements that touch them
  std::optional<std::string> changedSince;  // --changed: only what differs from this revision
  bool languageServer = false;              // --lsp
  bool quiet = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> paths;  // "-" for standard input; the file to tell of for PrintConfig
  bool noPath = false;             // standard input because no path was given
};

// A command line that cannot be followed; its message says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The command line's options by the option table (cli/OptionTable.h); throws UsageError.
Options ParseOptions(const std::vector<std::string>& arguments);

}  // namespace zindle::cli
