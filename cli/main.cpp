// The command-line face: whole source trees, Unix files and CI checks, on the window's core.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "cli/OptionTable.h"
#include "cli/Options.h"
#include "cli/Run.h"
#include "cli/Settings.h"
#include "cli/System.h"

int main(int argc, char** argv) {
  using namespace zindle::cli;
  try {
    const Options options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help || options.version) {
      PrepareStandardStreams();
      try {
        WriteStandard(Stream::Output,
                      options.help ? HelpText() : "zindle " + std::string(kVersion) + "\n");
        CloseStandardOutput();
      } catch (const OutputFailed& failed) {
        WriteStandard(Stream::Error,
                      "zindle: standard output: " + SystemMessage(failed.error) + "\n");
        return 2;
      } catch (const OutputClosed&) {
        return 2;
      }
      return 0;
    }
    if (options.languageServer) return RunLanguageServer(options);
    return Run(options);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "zindle: %s\nTry 'zindle --help' for more.\n", error.what());
    return 2;
  } catch (const std::bad_alloc&) {
    // Told with what needs no memory.
    static const char kMessage[] = "zindle: out of memory\n";
    WriteStandard(Stream::Error, std::string_view(kMessage, sizeof kMessage - 1));
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zindle: %s\n", error.what());
    return 2;
  }
}
