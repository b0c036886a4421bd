// The logger's fatal line: shown even when the other lines are discarded, controls escaped.
#include "core/log.hpp"

#include <gtest/gtest.h>

namespace skelda::log {
namespace {

[[noreturn]] void FatalWhileDiscarding() {
  Init();
  Configure(/*verbose=*/false);
  Error("hidden");
  Fatal("failed to write {}: {}", "config", "no\x1b[2J");
}

TEST(LogDeathTest, FatalLineShowsWithoutVerbose) {
  EXPECT_EXIT(FatalWhileDiscarding(), testing::ExitedWithCode(1),
              "^level=fatal msg=failed to write config: no\\\\x1b\\[2J\n$");
}

}  // namespace
}  // namespace skelda::log
