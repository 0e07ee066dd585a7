#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversion/SourceText.h"
#include "conversion/text/LineIndex.h"

namespace zindle::cli {

// Appends a unified diff (three lines of context) from `before` to `after`, both named `path` (in
// the form patch and git apply read whole), of the runs the formatting changed (as Format gives
// them, in order; the bytes between two runs the same in both texts). Lines are counted at LF, as
// patch counts them, and each keeps any CR it ends with: a run's hunk takes the whole LF lines its
// bytes touch.
void AppendUnifiedDiff(std::string_view path, std::string_view before, std::string_view after,
                       const std::vector<ChangedRun>& runs, std::string& out);

// The runs of lines (ended by LF, CR LF or CR) in which `before` and `after` differ, found by
// comparing them: for texts whose lines the formatting does not name (the window's). Lines pair
// up one to one when both have as many; else the differing middle, between the common head and
// tail, is one run.
std::vector<ChangedRun> ChangedRuns(std::string_view before, const LineIndex& beforeLines,
                                    std::string_view after, const LineIndex& afterLines);

// The lines of `before` (from 0; ended by LF, CR LF or CR, as --lines and editors count them)
// that are not in `after`.
std::vector<std::size_t> ChangedLines(std::string_view before, const LineIndex& beforeLines,
                                      std::string_view after, const LineIndex& afterLines);
inline std::vector<std::size_t> ChangedLines(std::string_view before, std::string_view after) {
  return ChangedLines(before, LineIndex(before), after, LineIndex(after));
}

}  // namespace zindle::cli
