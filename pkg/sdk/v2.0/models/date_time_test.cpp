// Tests of DateTime parsing and its RFC 3339 text with three fractional digits.
#include "sdk/v2.0/models/date_time.hpp"

#include <gtest/gtest.h>

namespace skelda::sdk::models {
namespace {

// Checks that DateTime reads text, prints it back in its own offset with three fractional digits,
// and refuses malformed or out-of-range input. The zero time is reached in three ways: by default
// construction, from its full text and from the empty text. The tests share no state, so they can
// run in any order.
TEST(DateTime, ZeroTime) {
  DateTime zero;
  EXPECT_TRUE(zero.IsZero());
  EXPECT_EQ(zero.String(), "0001-01-01T00:00:00.000Z");
  auto parsed = DateTime::Parse("0001-01-01T00:00:00Z");
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(parsed->IsZero());
  EXPECT_TRUE(DateTime::Parse("")->IsZero());
}

TEST(DateTime, ParseAndPrint) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"2024-05-01T12:30:00Z", "2024-05-01T12:30:00.000Z"},
      {"2024-05-01T12:30:00.123999Z", "2024-05-01T12:30:00.123Z"},  // cut, not rounded
      {"2024-05-01T12:30:00.5+02:00", "2024-05-01T12:30:00.500+02:00"},
      {"2024-05-01T12:30:00-05:30", "2024-05-01T12:30:00.000-05:30"},
      {"2024-02-29t00:00:00z", "2024-02-29T00:00:00.000Z"},
      {"2024-05-01 12:30:00", "2024-05-01T12:30:00.000Z"},
      {"1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59.999Z"},
      {"2023-12-31T23:30:00-01:00", "2023-12-31T23:30:00.000-01:00"},
      {"2024-05-01T12:30:00.1234567891+0200", "2024-05-01T12:30:00.123+02:00"},  // lenient only
  };
  // The 1969 case has negative microseconds, and 2023-12-31T23:30:00-01:00 already lies in 2024 in
  // UTC, so its date comes out right only when the offset is added back.
  for (const auto& c : cases) {
    auto t = DateTime::Parse(c.in);
    ASSERT_TRUE(t) << c.in;
    EXPECT_EQ(t->String(), c.out) << c.in;
  }
}

TEST(DateTime, OffsetKeepsTheInstant) {
  auto a = DateTime::Parse("2024-05-01T12:30:00+02:00");
  auto b = DateTime::Parse("2024-05-01T10:30:00Z");
  ASSERT_TRUE(a && b);
  // Compares Time() because == on DateTime also compares the offsets, which are 120 and 0 here.
  EXPECT_EQ(a->Time(), b->Time());
}

TEST(DateTime, Rejects) {
  for (const char* bad : {"2024-13-01T00:00:00Z", "2023-02-29T00:00:00Z", "2024-05-01", "2024-05-01T24:00:00Z",
                          "2024-05-01T12:30:00.Z", "2024-05-01T12:30:00Zjunk", "2024-05-01T12:30:00+2", "yesterday"}) {
    EXPECT_FALSE(DateTime::Parse(bad)) << bad;
  }
}

}  // namespace
}  // namespace skelda::sdk::models
