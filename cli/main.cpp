// The command-line face: whole source trees, Unix files and CI checks, on the window's core.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/OptionTable.h"
#include "cli/Options.h"
#include "cli/Run.h"

#ifndef ZINDLE_VERSION
#define ZINDLE_VERSION "unknown"
#endif

int main(int argc, char** argv) {
  using namespace zindle::cli;
  try {
    const Options options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::fputs(HelpText().c_str(), stdout);
      return 0;
    }
    if (options.version) {
      std::puts("zindle " ZINDLE_VERSION);
      return 0;
    }
    if (options.languageServer) return RunLanguageServer(options);
    return Run(options);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "zindle: %s\nTry 'zindle --help' for more.\n", error.what());
    return 2;
  }
}
