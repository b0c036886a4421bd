// The bounded fan-out: every task runs once, results keep task order, concurrency is bounded.
#include "utils/fanout.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace skelda::utils {
namespace {

// Counts task starts, ends and runs with atomics while the fan-out works, then checks the totals.
// One test overlaps 200 short tasks under a limit of 8; the other covers no tasks and a zero
// limit.
TEST(RunBounded, EveryTaskOnceInOrderAndNeverMoreThanTheLimit) {
  std::atomic<int> running{0}, peak{0};
  std::vector<std::atomic<int>> runs(200);
  auto results = RunBounded(
      runs.size(),
      [&](size_t i) -> Status {
        int now = ++running;
        // A failed exchange reloads p, so the loop also ends once another thread has stored a peak
        // at least as high.
        for (int p = peak; now > p && !peak.compare_exchange_weak(p, now);) {
        }
        // Keeps tasks overlapping; without it peak could stay at 1.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++runs[i];
        --running;
        if (i % 7 == 0) return Error("task " + std::to_string(i));
        return Ok();
      },
      8);
  ASSERT_EQ(results.size(), runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i], 1) << i;
    EXPECT_EQ(results[i].ok(), i % 7 != 0) << i;
    if (!results[i].ok()) {
      EXPECT_EQ(results[i].error().Text(), "task " + std::to_string(i));
    }
  }
  EXPECT_LE(peak, 8);
  EXPECT_GT(peak, 1);
}

TEST(RunBounded, NoTasksAndALimitOfZero) {
  EXPECT_TRUE(RunBounded(0, [](size_t) -> Status { return Error("never"); }).empty());
  // A limit of 0 counts as 1, so the calling thread runs all three.
  auto one = RunBounded(3, [](size_t) -> Status { return Ok(); }, 0);
  EXPECT_EQ(one.size(), 3u);
}

}  // namespace
}  // namespace skelda::utils
