// Builds without libgit2 (Windows without -DZINDLE_LIBGIT2) know no ignore rules.
#include "cli/GitIgnore.h"

namespace zindle::cli {

struct GitIgnore::Repositories {};

GitIgnore::GitIgnore() = default;
GitIgnore::~GitIgnore() = default;

bool GitIgnore::Supported() { return false; }

bool GitIgnore::ignored(const std::string&, bool) { return false; }

}  // namespace zindle::cli
