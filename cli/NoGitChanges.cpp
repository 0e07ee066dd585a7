// Builds without libgit2 (Windows without -DZINDLE_LIBGIT2) cannot tell what changed.
#include "cli/GitChanges.h"

namespace zindle::cli {

struct GitChanges::Trees {};

GitChanges::GitChanges(std::string revision) : revision_(std::move(revision)) {}
GitChanges::~GitChanges() = default;

bool GitChanges::Supported() { return false; }

GitChanges::Answer GitChanges::changes(const std::string&, std::vector<LineRange>& lines,
                                       std::string& error) {
  lines.clear();
  error = "this build cannot read git";
  return Answer::Failed;
}

}  // namespace zindle::cli
