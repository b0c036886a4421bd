// Tests of the once-guard of the process-wide client and of the remembered build failure.
#include "cmd/skelda/session/client.hpp"
#include "cmd/skelda/run/context.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace skelda::cmd {
namespace {

TEST(OnceResult, ConcurrentFirstCallsShareOneBuild) {
  OnceResult<int> once;
  std::atomic<int> builds{0};
  std::vector<std::thread> threads;
  std::vector<int> seen(16);
  for (int i = 0; i < 16; ++i)
    threads.emplace_back([&, i] {
      seen[i] = *once.Get([&]() -> Result<int> {
        ++builds;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return 7;
      });
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(builds, 1);
  for (int v : seen) EXPECT_EQ(v, 7);
}

TEST(OnceResult, FailureIsRemembered) {
  OnceResult<int> once;
  int builds = 0;
  auto build = [&]() -> Result<int> {
    ++builds;
    return Error("boom " + std::to_string(builds));
  };
  EXPECT_EQ(once.Get(build).error().Text(), "boom 1");
  EXPECT_EQ(once.Get(build).error().Text(), "boom 1");
  EXPECT_EQ(builds, 1);
}

// The configuration store is not initialised in this process.
TEST(GetClient, FailsTheSameWayEveryTime) {
  const std::string want = "failed to get current credential name: configuration is not yet initialized";
  auto first = GetClient();
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().Text(), want);
  const auto& again = ProcessClient().Get();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().Text(), want);
}

}  // namespace
}  // namespace skelda::cmd
