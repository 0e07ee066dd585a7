// Linked into a test build of zindle only: ZINDLE_TEST_BEFORE_SAVE names a shell command that
// runs, with the file's name as its argument, at the moment a save checks that the file is still
// the one it read, so that the test from outside can make another program write exactly then.
#include <cstdlib>
#include <string>

#include "conversion/files/FileSystem.h"

namespace {

const bool kInstalled = [] {
  const char* command = std::getenv("ZINDLE_TEST_BEFORE_SAVE");
  if (command == nullptr) return false;
  zindle::files::SetBeforeReplace([command = std::string(command)](const std::string& fileName) {
    // The tests' names hold no quote.
    [[maybe_unused]] const int status = std::system((command + " '" + fileName + "'").c_str());
  });
  return true;
}();

}  // namespace
