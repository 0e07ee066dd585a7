#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/CaseChoice.h"
#include "conversion/LineList.h"
#include "support/PlainRules.h"

namespace zindle::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
  std::vector<std::string> entries() const;  // names in the folder, sorted

 private:
  std::string path_;
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);

std::vector<std::string> ToVector(const LineList& lines);
LineList FromVector(const std::vector<std::string>& lines);

// Lines "WRITE 'line 0'.", "WRITE 'line 1'.", ...
LineList NumberedLines(std::size_t count);
// Source text "write 'line 0'." CR LF ... of at least this many bytes.
std::string NumberedSource(std::size_t bytes);

constexpr unsigned kNobodyUid = 65534;
constexpr unsigned kNobodyGid = 65534;

// How a child process is set up before its body runs.
struct ChildSetup {
  bool unprivileged = false;       // as nobody, when we are root
  std::size_t fileSizeLimit = 0;   // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored; 0: none
  std::size_t memoryHeadroom = 0;  // RLIMIT_AS: this much above what the child uses; 0: none
};

// How a child ended: passed, failed or skipped, with the reason it gave.
struct ChildOutcome {
  int status = -1;  // exit status, or 128 + signal
  std::string reason;
  bool passed() const { return status == 0; }
  bool skipped() const { return status == 77; }
};

// Runs body in a forked child set up as asked. The body fails by throwing (see Require) and
// skips by throwing Skip; the outcome carries its message. A body that ends the process itself
// gives that exit status.
ChildOutcome InChild(const std::function<void()>& body, const ChildSetup& setup = {});
struct Skip {
  std::string reason;
};
// Throws the reason when the condition does not hold: for checks inside a child.
void Require(bool condition, const std::string& reason);

// Every *.abap file of the shared corpus; empty when it is not there.
std::vector<std::string> CorpusFiles();

}  // namespace zindle::test
