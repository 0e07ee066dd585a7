#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversion/text/LineIndex.h"

namespace zindle::cli {

// Appends a unified diff (three lines of context) from `before` to `after`, both named `path`.
// Lines are split at LF, and each keeps any CR it ends with.
void AppendUnifiedDiff(std::string_view path, std::string_view before, std::string_view after,
                       std::string& out);

// The lines of `before` (from 0; ended by LF, CR LF or CR, as --lines and editors count them)
// that are not in `after`.
std::vector<std::size_t> ChangedLines(std::string_view before, const LineIndex& beforeLines,
                                      std::string_view after, const LineIndex& afterLines);
inline std::vector<std::size_t> ChangedLines(std::string_view before, std::string_view after) {
  return ChangedLines(before, LineIndex(before), after, LineIndex(after));
}

}  // namespace zindle::cli
