// Tests of date-time, age and size formatting and storage-size parsing.
#include "encode/format.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace skelda::encode {
namespace {

using std::chrono::system_clock;

TEST(Rfc3339, ParseAndFormatRoundTrip) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"2024-05-01T12:30:00Z", "2024-05-01T12:30:00.000Z"},
      {"2024-05-01T12:30:00.1Z", "2024-05-01T12:30:00.100Z"},
      {"2024-05-01T12:30:00.123999999Z", "2024-05-01T12:30:00.123Z"},  // cut, not rounded
      {"2024-05-01T12:30:00.5+02:00", "2024-05-01T12:30:00.500+02:00"},
      {"2024-02-29T23:59:59-05:30", "2024-02-29T23:59:59.000-05:30"},
      {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z"},
      {"1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59.999Z"},
  };
  for (const auto& c : cases) {
    auto t = ParseRfc3339(c.in);
    ASSERT_TRUE(t.ok()) << c.in;
    EXPECT_EQ(FormatRfc3339Millis(*t), c.out) << c.in;
  }
  auto offset = ParseRfc3339("2024-05-01T14:30:00+02:00");
  auto utc = ParseRfc3339("2024-05-01T12:30:00Z");
  EXPECT_EQ(offset->unix_seconds, utc->unix_seconds);
  EXPECT_EQ(utc->unix_seconds, 1714566600);
}

TEST(Rfc3339, RejectsMalformed) {
  for (const char* bad : {"", "2024-05-01", "2024-05-01 12:30:00Z", "2024-05-01t12:30:00Z", "2024-05-01T12:30:00",
                          "2024-13-01T00:00:00Z", "2023-02-29T00:00:00Z", "2024-05-01T24:00:00Z",
                          "2024-05-01T12:60:00Z", "2024-05-01T12:30:60Z", "2024-05-01T12:30:00.Z",
                          "2024-05-01T12:30:00.1234567890Z", "2024-05-01T12:30:00+0200", "2024-05-01T12:30:00Zjunk",
                          "24-05-01T12:30:00Z", "abc"}) {
    EXPECT_FALSE(ParseRfc3339(bad).ok()) << bad;
  }
}

TEST(Rfc3339, ZeroTimeAndClockValues) {
  EXPECT_TRUE(Rfc3339Time{}.IsZero());
  EXPECT_EQ(FormatRfc3339Millis(Rfc3339Time{}), "0001-01-01T00:00:00.000Z");
  EXPECT_EQ(FormatUnixMillis(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(FormatUnixMillis(-1), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(FormatUnixMillis(1714566600123), "2024-05-01T12:30:00.123Z");
  // The ends of the range: the fraction is still the remainder (and the sanitizer build sees no overflow).
  EXPECT_THAT(FormatUnixMillis(std::numeric_limits<int64_t>::min()), testing::EndsWith(".192Z"));
  EXPECT_THAT(FormatUnixMillis(std::numeric_limits<int64_t>::max()), testing::EndsWith(".807Z"));
  EXPECT_EQ(FormatRfc3339Millis(system_clock::time_point(std::chrono::milliseconds(1714566600123))),
            "2024-05-01T12:30:00.123Z");
}

TEST(FormatCreatedTime, AgeBoundaries) {
  const auto now = system_clock::time_point(std::chrono::seconds(1714566600));  // 2024-05-01T12:30:00Z
  using namespace std::chrono_literals;
  struct Case {
    std::chrono::seconds age;
    const char* want;
  };
  const Case cases[] = {
      {0s, "0 minute ago"},           {59min + 59s, "59 minute ago"}, {60min, "1 hour ago"},
      {23h + 59min, "23 hour ago"},   {24h, "1 day ago"},             {47h + 59min, "1 day ago"},
      {72h, "3 day ago"},             {-30s, "0 minute ago"},         {-2h, "-120 minute ago"},
  };
  for (const auto& c : cases) {
    auto text = FormatRfc3339Millis(now - c.age);
    auto got = FormatCreatedTime(text, now);
    ASSERT_TRUE(got.ok()) << text;
    EXPECT_EQ(*got, c.want) << text;
  }
}

TEST(FormatCreatedTime, SaturatesAndFails) {
  // The zero time is more than 292 years ago: the elapsed span saturates at the int64 maximum.
  EXPECT_EQ(*FormatCreatedTime("0001-01-01T00:00:00.000Z"), "106751 day ago");
  // Far future saturates at the minimum, still in minutes.
  EXPECT_EQ(*FormatCreatedTime("9999-12-31T23:59:59Z"), "-153722867 minute ago");
  auto bad = FormatCreatedTime("yesterday");
  EXPECT_FALSE(bad.ok());
}

TEST(FormatSize, Table) {
  struct Case {
    int64_t in;
    std::string want;
  };
  const Case cases[] = {
      {0, "0B"},
      {1023, "1023B"},
      {1024, "1.00KiB"},
      {1536, "1.50KiB"},
      {1048575, "1024.00KiB"},
      {1048576, "1.00MiB"},
      {int64_t{3} << 30, "3.00GiB"},
      {int64_t{1} << 40, "1.00TiB"},
      {-5, "-5B"},
      {INT64_MIN, "-9223372036854775808B"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatSize(c.in), c.want) << c.in;
}

TEST(BytesToStorageString, Table) {
  EXPECT_EQ(BytesToStorageString(1073741824), "1.0 GiB");
  EXPECT_EQ(BytesToStorageString(1073741823), "1024.00 MiB");
  EXPECT_EQ(BytesToStorageString(0), "0.00 MiB");
  EXPECT_EQ(BytesToStorageString(int64_t{10} << 40), "10240.0 GiB");
  EXPECT_EQ(BytesToStorageString(-1), "-0.00 MiB");
}

TEST(StorageStringToBytes, Accepted) {
  struct Case {
    const char* in;
    int64_t want;
  };
  const Case cases[] = {
      {"10GiB", int64_t{10} << 30}, {"1MiB", 1 << 20},           {"0MiB", 0},
      {"007TiB", int64_t{7} << 40}, {"1024TiB", int64_t{1} << 50}, {"1048576GiB", int64_t{1} << 50},
  };
  for (const auto& c : cases) {
    auto got = StorageStringToBytes(c.in);
    ASSERT_TRUE(got.ok()) << c.in;
    EXPECT_EQ(*got, c.want) << c.in;
  }
}

TEST(StorageStringToBytes, Refused) {
  struct Case {
    const char* in;
    const char* error;
  };
  const Case cases[] = {
      {"1025TiB", "value exceeds 1024 TB"},
      {"1048577GiB", "value exceeds 1024 TB"},
      {"9000000000000000TiB", "value exceeds 1024 TB"},  // the product would overflow
      {"10 GiB", "invalid storage format"},
      {"10gib", "invalid storage format"},
      {"1.5GiB", "invalid storage format"},
      {"-1GiB", "invalid storage format"},
      {"+1GiB", "invalid storage format"},
      {"GiB", "invalid storage format"},
      {"10", "invalid storage format"},
      {"10KiB", "invalid storage format"},
      {"10GiB ", "invalid storage format"},
      {"", "invalid storage format"},
      {"99999999999999999999GiB", "parsing \"99999999999999999999\": value out of range"},
  };
  for (const auto& c : cases) {
    auto got = StorageStringToBytes(c.in);
    ASSERT_FALSE(got.ok()) << c.in;
    EXPECT_EQ(got.error().Text(), c.error) << c.in;
  }
  // The largest int64 itself parses, then fails the limit.
  EXPECT_EQ(StorageStringToBytes("9223372036854775807MiB").error().Text(), "value exceeds 1024 TB");
}

}  // namespace
}  // namespace skelda::encode
