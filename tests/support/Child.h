#pragma once

// Children for the tests that need a process of their own: a limit, another user, an exit.
// POSIX only.
#include <cstddef>
#include <functional>
#include <string>

namespace zindle::test {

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

}  // namespace zindle::test
