#pragma once

#include <memory>
#include <string>
#include <vector>

#include "conversion/SourceText.h"

namespace zindle::cli {

// The lines of work-tree files that differ from a revision, staged or not, read by libgit2: for
// formatting only what was changed. Where the build has no libgit2 nothing is known.
class GitChanges {
 public:
  explicit GitChanges(std::string revision);
  ~GitChanges();
  GitChanges(const GitChanges&) = delete;
  GitChanges& operator=(const GitChanges&) = delete;

  static bool Supported();

  enum class Answer {
    Unchanged,  // the file is as it is in the revision
    Lines,      // these lines (from 0) were added or changed
    Whole,      // new since the revision, or not tracked at all
    Failed,     // not in a work tree, or the revision is not known there: see `error`
  };
  // What changed in the file at the absolute path.
  Answer changes(const std::string& absolute, std::vector<LineRange>& lines, std::string& error);

 private:
  struct Trees;
  std::string revision_;
  std::unique_ptr<Trees> trees_;
};

}  // namespace zindle::cli
