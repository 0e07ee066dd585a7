// The ordered pool the command line converts files with: results in order whatever finishes
// first, a failure or an exception in one piece of work leaves the others alone, more workers
// than work, and a report that throws ends the run without cutting work off.
#include "cli/OrderedPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zindle::cli {
namespace {

struct Result {
  std::size_t index;
  std::string failure;
};

// Later pieces finish first: the order can only come from the pool.
Result Slow(std::size_t i, std::size_t count) {
  std::this_thread::sleep_for(std::chrono::microseconds(50 * ((count - i) % 7)));
  if (i % 5 == 3) return {i, "no such file"};
  if (i % 11 == 6) throw std::runtime_error("boom " + std::to_string(i));
  return {i, {}};
}

TEST(OrderedPoolTest, ReportsInOrderAndTurnsExceptionsIntoFailures) {
  for (const unsigned workers : {1u, 2u, 4u, 16u}) {
    for (const std::size_t count :
         {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{200}}) {
      std::vector<Result> got;
      RunInOrder<Result>(
          count, workers, [&](std::size_t i) { return Slow(i, count); },
          [](std::size_t i, const std::string& what) {
            return Result{i, "threw: " + what};
          },
          [&](Result result) { got.push_back(std::move(result)); });
      ASSERT_EQ(got.size(), count) << workers << " workers";
      for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(got[i].index, i);
        const std::string want = i % 5 == 3    ? "no such file"
                                 : i % 11 == 6 ? "threw: boom " + std::to_string(i)
                                               : "";
        EXPECT_EQ(got[i].failure, want) << "piece " << i << ", " << workers << " workers";
      }
    }
  }
}

TEST(OrderedPoolTest, AReportThatThrowsStopsNewWorkAndLetsTheRestFinish) {
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  std::size_t reported = 0;
  EXPECT_THROW(RunInOrder<Result>(
                   1000, 4,
                   [&](std::size_t i) {
                     ++started;
                     std::this_thread::sleep_for(std::chrono::microseconds(200));
                     ++finished;
                     return Result{i, {}};
                   },
                   [](std::size_t i, const std::string& what) {
                     return Result{i, what};
                   },
                   [&](Result) {
                     if (++reported == 5) throw std::runtime_error("output closed");
                   }),
               std::runtime_error);
  EXPECT_EQ(reported, 5u);
  EXPECT_EQ(started.load(), finished.load());  // nothing was cut off
  EXPECT_LT(started.load(), 1000);             // and not everything was started
}

}  // namespace
}  // namespace zindle::cli
