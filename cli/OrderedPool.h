#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zindle::cli {

// Runs work(i) for every i below `count` on `workers` threads, this one among them, and hands
// each result to report() in the order of i, each as soon as it and all before it are done. An
// exception that work(i) throws becomes failed(i, what) in its place, and the others go on. An
// exception that report() throws ends the run: the work under way finishes, no more starts, and
// the exception goes on to the caller.
template <typename Result, typename Work, typename Failed, typename Report>
void RunInOrder(std::size_t count, unsigned workers, Work&& work, Failed&& failed,
                Report&& report) {
  const auto attempt = [&](std::size_t i) -> Result {
    try {
      return work(i);
    } catch (const std::exception& error) {
      return failed(i, std::string(error.what()));
    } catch (...) {
      return failed(i, std::string("an unknown exception"));
    }
  };
  if (workers <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) report(attempt(i));
    return;
  }
  std::vector<std::optional<Result>> done(count);
  std::mutex mutex;
  std::condition_variable ready;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::size_t waitingFor = count;  // under the mutex: the result this thread waits for
  const auto finish = [&](std::size_t i, Result result) {
    const std::lock_guard lock(mutex);
    done[i] = std::move(result);
    if (i == waitingFor) ready.notify_one();
  };
  std::vector<std::jthread> threads;
  for (unsigned w = 1; w < workers && w < count; ++w) {
    threads.emplace_back([&] {
      for (std::size_t i; !stop && (i = next++) < count;) finish(i, attempt(i));
    });
  }
  try {
    for (std::size_t i = 0; i < count; ++i) {
      std::unique_lock lock(mutex);
      while (!done[i].has_value()) {
        // Rather than wait, this thread does the next piece of work itself, while there is one.
        lock.unlock();
        if (const std::size_t mine = next++; mine < count) {
          finish(mine, attempt(mine));
          lock.lock();
          continue;
        }
        lock.lock();
        waitingFor = i;
        ready.wait(lock, [&] { return done[i].has_value(); });
        waitingFor = count;
      }
      Result result = std::move(*done[i]);
      done[i].reset();
      lock.unlock();
      report(std::move(result));
    }
  } catch (...) {
    // The work under way finishes (a save is never cut off); none starts.
    stop = true;
    throw;
  }
}

}  // namespace zindle::cli
