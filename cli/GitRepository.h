#pragma once

#include <string>

namespace zindle::cli {

// Why git refuses the repository that would hold the absolute `folder`, once libgit2's open of it
// failed with `error`: another user's repository ("dubious ownership"), a `.git` that cannot be
// read. Empty where there is simply none; else `where` is the work tree it refuses.
std::string GitRefusal(const std::string& folder, int error, std::string& where);

}  // namespace zindle::cli
