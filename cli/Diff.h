#pragma once

#include <string>
#include <string_view>

namespace zindle::cli {

// Appends a unified diff (three lines of context) from `before` to `after`, both named `path`.
// Lines are split at LF, and each keeps any CR it ends with.
void AppendUnifiedDiff(std::string_view path, std::string_view before, std::string_view after,
                       std::string& out);

}  // namespace zindle::cli
