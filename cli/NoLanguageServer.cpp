// Builds without a JSON library (Windows: Debian's nlohmann-json is for the build machine) have
// no language server.
#include <cstdio>

#include "cli/Run.h"

namespace zindle::cli {

int RunLanguageServer(const Options&) {
  std::fputs("zindle: --lsp is not in this build\n", stderr);
  return 2;
}

}  // namespace zindle::cli
