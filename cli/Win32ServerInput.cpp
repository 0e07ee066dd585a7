// The language server's standard input over Win32. An anonymous pipe, the usual standard input of
// a server an editor starts, can be neither waited on nor read with a time limit, so a thread
// reads it with blocking ReadFile calls and hands the bytes over; the loop waits on those.
#include <windows.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "cli/LspTransport.h"

namespace zindle::cli {

namespace {

// What the reading thread and the loop share; it lives as long as either of them.
struct Shared {
  std::mutex mutex;
  std::condition_variable arrived;
  std::string bytes;  // read and not yet taken
  bool end = false;
};

void ReadAll(HANDLE input, std::shared_ptr<Shared> shared) {
  char chunk[1 << 16];
  for (;;) {
    DWORD got = 0;
    const bool ok = ::ReadFile(input, chunk, sizeof chunk, &got, nullptr);
    const std::lock_guard lock(shared->mutex);
    if (!ok || got == 0) {
      // A pipe whose client closed its end fails with ERROR_BROKEN_PIPE; a file, and a POSIX pipe
      // under Wine, end with a read of nothing, which the C run-time takes for the end too. Any
      // other failure ends the input as well.
      shared->end = true;
      shared->arrived.notify_one();
      return;
    }
    shared->bytes.append(chunk, got);
    shared->arrived.notify_one();
  }
}

class Win32Input final : public ServerInput {
 public:
  Win32Input() : shared_(std::make_shared<Shared>()) {
    // Never joined: once the loop is done the process ends, this thread with it, wherever it
    // waits.
    std::thread(ReadAll, ::GetStdHandle(STD_INPUT_HANDLE), shared_).detach();
  }

  Got read(std::string& bytes, std::optional<std::chrono::milliseconds> pause) override {
    std::unique_lock lock(shared_->mutex);
    const auto ready = [&] { return !shared_->bytes.empty() || shared_->end; };
    if (!pause) {
      shared_->arrived.wait(lock, ready);
    } else if (!shared_->arrived.wait_for(lock, *pause, ready)) {
      return Got::Pause;
    }
    if (shared_->bytes.empty()) return Got::End;
    bytes.append(shared_->bytes);
    shared_->bytes.clear();
    return Got::Bytes;
  }

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace

std::unique_ptr<ServerInput> StandardServerInput() { return std::make_unique<Win32Input>(); }

}  // namespace zindle::cli
