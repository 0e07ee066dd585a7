#include "support/Child.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "support/Limits.h"

namespace zindle::test {

void Require(bool condition, const std::string& reason) {
  if (!condition) throw std::runtime_error(reason);
}

namespace {
// Sets the child up; gives why it could not be, or nothing.
std::string SetUpChild(const ChildSetup& setup) {
  if (setup.fileSizeLimit > 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {setup.fileSizeLimit, setup.fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "cannot limit the file size here";
  }
  if (setup.memoryHeadroom > 0) {
    const rlim_t size = AddressSpaceInUse() + setup.memoryHeadroom;
    const struct rlimit limit = {size, size};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return "cannot limit the address space here";
  }
  if (setup.unprivileged && ::geteuid() == 0 &&
      (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyGid) != 0 || ::setuid(kNobodyUid) != 0)) {
    return "cannot become an unprivileged user";
  }
  return {};
}
}  // namespace

ChildOutcome InChild(const std::function<void()>& body, const ChildSetup& setup) {
  int report[2];
  if (::pipe(report) != 0) return {-1, "pipe failed"};
  const pid_t pid = ::fork();
  if (pid < 0) return {-1, "fork failed"};
  if (pid == 0) {
    ::close(report[0]);
    int status = 0;
    std::string reason = SetUpChild(setup);
    if (!reason.empty()) {
      status = 77;
    } else {
      try {
        body();
      } catch (const Skip& skip) {
        status = 77;
        reason = skip.reason;
      } catch (const std::exception& error) {
        status = 1;
        reason = error.what();
      } catch (...) {
        status = 1;
        reason = "an unknown exception";
      }
    }
    [[maybe_unused]] const ssize_t ignored = ::write(report[1], reason.data(), reason.size());
    ::_exit(status);
  }
  ::close(report[1]);
  ChildOutcome outcome;
  char buffer[512];
  for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    outcome.reason.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(report[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return {-1, "waitpid failed"};
  }
  outcome.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  return outcome;
}

}  // namespace zindle::test
