#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/SourceText.h"

namespace zindle::cli {

enum class Mode { Convert, Check, Diff };

struct Options {
  TextRules rules;
  Mode mode = Mode::Convert;
  unsigned jobs = 1;
  std::vector<std::string> includes;  // globs for the files a folder walk takes
  bool quiet = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> paths;  // "-" for standard input
};

// A command line that cannot be followed; its message says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Options ParseOptions(const std::vector<std::string>& arguments);

extern const char* const kHelp;

}  // namespace zindle::cli
