// The bounded fan-out: every task runs once, results keep task order, concurrency is bounded.
#include "core/fanout.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace skelda::core {
namespace {

TEST(RunSideBySide, EveryTaskOnceInOrderAndNeverMoreThanTheLimit) {
  std::atomic<int> running{0}, peak{0};
  std::vector<std::atomic<int>> runs(200);
  auto results = RunSideBySide(
      runs.size(),
      [&](size_t i) -> Status {
        int now = ++running;
        for (int p = peak; now > p && !peak.compare_exchange_weak(p, now);) {
        }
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

TEST(RunSideBySide, NoTasksAndALimitOfZero) {
  EXPECT_TRUE(RunSideBySide(0, [](size_t) -> Status { return Error("never"); }).empty());
  auto one = RunSideBySide(
      3, [](size_t) -> Status { return Ok(); }, 0);
  EXPECT_EQ(one.size(), 3u);
}

// No task waits for the first: four tasks that each wait for all four to have started all
// finish (with the first task alone they would time out).
TEST(RunSideBySide, AllTasksRunAtOnce) {
  std::atomic<int> started{0};
  auto results = RunSideBySide(4, [&](size_t i) -> Status {
    ++started;
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (started < 4)
      if (std::chrono::steady_clock::now() > give_up) return Error("task " + std::to_string(i) + " ran alone");
    return i == 2 ? Error("two") : Ok();
  });
  ASSERT_EQ(results.size(), 4u);
  EXPECT_TRUE(results[0].ok() && results[1].ok() && results[3].ok());
  ASSERT_FALSE(results[2].ok());
  EXPECT_EQ(results[2].error().Text(), "two");
}

// Runs 300 tasks with the address space nearly used up (room for two or three thread stacks)
// and one task throwing; exits 0 when every task ran once and reported.
[[noreturn]] void RunUnderAddressLimit() {
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t room = static_cast<rlim_t>(pages) * 4096 + (24u << 20);
  rlimit lim{room, room};
  setrlimit(RLIMIT_AS, &lim);
  std::atomic<int> ran{0};
  auto results = RunSideBySide(300, [&](size_t i) -> Status {
    ++ran;
    if (i == 7) throw std::runtime_error("thrown");
    return Ok();
  });
  int ok = 0;
  for (const auto& r : results) ok += r.ok() ? 1 : 0;
  std::fprintf(stderr, "ran=%d ok=%d failed=%s\n", ran.load(), ok, results[7].error().Text().c_str());
  std::exit(ran == 300 && ok == 299 ? 0 : 2);
}

// Threads that cannot start leave their share to the caller; a task that throws is a failed
// task. The process never aborts.
TEST(RunSideBySideDeathTest, ThreadsThatCannotStartAndTasksThatThrow) {
  EXPECT_EXIT(RunUnderAddressLimit(), testing::ExitedWithCode(0), "ran=300 ok=299 failed=thrown");
}

}  // namespace
}  // namespace skelda::core
