// The language server's standard input over POSIX: poll() for the pause, read() for the bytes.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "cli/LspTransport.h"

namespace zindle::cli {

namespace {

class PosixInput final : public ServerInput {
 public:
  Got read(std::string& bytes, std::optional<std::chrono::milliseconds> pause) override {
    for (;;) {
      if (pause) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&input, 1, static_cast<int>(pause->count()));
        if (ready == 0) return Got::Pause;
        if (ready < 0 && errno == EINTR) continue;
      }
      char chunk[1 << 16];
      const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return Got::End;
      bytes.append(chunk, static_cast<std::size_t>(got));
      return Got::Bytes;
    }
  }
};

}  // namespace

std::unique_ptr<ServerInput> StandardServerInput() { return std::make_unique<PosixInput>(); }

}  // namespace zindle::cli
