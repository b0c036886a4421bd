// Tests of the values project create reads before any request: storage limits, registry IDs.
#include <gtest/gtest.h>

#include "cmd/skelda/project/project.hpp"

namespace skelda::cmd::project {
namespace {

// Feeds tables of typed values to the two parsers, StorageLimitBytes and ParseRegistryID, and
// checks the numbers or the refusals that come back. Each loop puts the tested text into its
// message, so a failing row can be told from the others.
TEST(StorageLimitBytes, AcceptedForms) {
  constexpr int64_t kTiB = int64_t{1} << 40;
  // A bare number counts in TiB, so "5" becomes 5 * 2^40 bytes, while -1 comes back unscaled.
  const std::pair<const char*, int64_t> cases[] = {
      {"-1", -1},           {"0", 0},           {"5", 5 * kTiB},         {"1024", 1024 * kTiB},
      {"+2", 2 * kTiB},     {"10GiB", 10LL << 30}, {"512MiB", 512LL << 20}, {"3TiB", 3 * kTiB},
  };
  for (const auto& [text, want] : cases) {
    auto got = StorageLimitBytes(text);
    ASSERT_TRUE(got.ok()) << text << ": " << got.error().Text();
    EXPECT_EQ(*got, want) << text;
  }
}

TEST(StorageLimitBytes, RefusedWithTheValueNamed) {
  // 1025 is one past the largest accepted count, 1024; "10GB" and "10 GiB" show that the unit must
  // be spelled exactly and joined to the number.
  for (const char* text : {"", "-2", "1025", "abc", "10GB", "1.5", "2000TiB", "10 GiB"}) {
    auto got = StorageLimitBytes(text);
    ASSERT_FALSE(got.ok()) << text;
    EXPECT_NE(got.error().Text().find(std::string("invalid storage limit \"") + text + "\""), std::string::npos)
        << got.error().Text();
  }
}

TEST(ParseRegistryID, WholeNumbersOnly) {
  EXPECT_EQ(*ParseRegistryID("3"), 3);
  for (const char* text : {"", "abc", "3x", "1.0", " 3"}) EXPECT_FALSE(ParseRegistryID(text).ok()) << text;
}

}  // namespace
}  // namespace skelda::cmd::project
