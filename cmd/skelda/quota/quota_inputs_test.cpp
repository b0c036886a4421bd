// Tests of the storage amounts the quota commands read before any request.
#include <gtest/gtest.h>

#include "cmd/skelda/quota/quota.hpp"

namespace skelda::cmd::quota {
namespace {

TEST(QuotaStorageBytes, MinusOneOrASizeWithItsUnit) {
  constexpr int64_t kGiB = int64_t{1} << 30;
  const std::pair<const char*, int64_t> accepted[] = {
      {"-1", -1},  {"50GiB", 50 * kGiB},          {"20MiB", 20LL << 20},
      {"0MiB", 0}, {"1024TiB", int64_t{1} << 50}, {"1048576GiB", int64_t{1} << 50},
  };
  for (const auto& [text, want] : accepted) {
    auto got = QuotaStorageBytes(text);
    ASSERT_TRUE(got.ok()) << text << ": " << got.error().Text();
    EXPECT_EQ(*got, want) << text;
  }
  const std::pair<const char*, const char*> refused[] = {
      {"50GB", "invalid storage format"},      {"-1GiB", "invalid storage format"},
      {"-2", "invalid storage format"},        {"5", "invalid storage format"},
      {"1.5GiB", "invalid storage format"},    {"1025TiB", "value exceeds 1024 TB"},
      {"1048577GiB", "value exceeds 1024 TB"},
  };
  for (const auto& [text, message] : refused) {
    auto got = QuotaStorageBytes(text);
    ASSERT_FALSE(got.ok()) << text;
    EXPECT_EQ(got.error().Text(), message) << text;
  }
}

}  // namespace
}  // namespace skelda::cmd::quota
