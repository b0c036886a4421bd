// Tests of the text helpers, above all where the variants differ (which spaces, which errors).
#include "core/text.hpp"

#include <gtest/gtest.h>

namespace skelda::core {
namespace {

// Checks the text helpers with literal inputs and expected outputs, so the tests share no state
// and need no setup. Trimming and Base64 run their two variants within one test, on inputs that
// tell them apart. Durations run from a table of accepted units and refused forms.
TEST(Text, AsciiLowerLeavesOtherBytes) { EXPECT_EQ(AsciiLower("AbZ-\xC3\x84x"), "abz-\xC3\x84x"); }

TEST(Text, TrimSpaceKnowsUnicodeSpacesAndTrimCharsOnlyItsSet) {
  EXPECT_EQ(TrimSpace("\xC2\xA0 \t a b \xE3\x80\x80\n"), "a b");
  // The literal is split because a \x escape takes in every hex digit that follows, and the letter
  // a is one.
  EXPECT_EQ(TrimSpace("\xE2\x80\x8B" "a"), "\xE2\x80\x8B" "a");  // zero width space is not white space
  EXPECT_EQ(TrimSpace(" \xE2\x80\xA8 "), "");
  EXPECT_EQ(TrimChars("\f\v a \r\n", kAsciiSpace), "a");
  EXPECT_EQ(TrimChars("\xC2\xA0" "a", kAsciiSpace), "\xC2\xA0" "a");
  EXPECT_EQ(TrimChars("   ", kAsciiSpace), "");
}

TEST(Text, PercentCoding) {
  auto alnum = [](unsigned char c) { return std::isalnum(c) != 0; };
  EXPECT_EQ(PercentEncode("a b/\xFF", alnum), "a%20b%2F%FF");
  // %252F is decoded just once, and %zz and %4+ stay because two hex digits do not follow the %.
  EXPECT_EQ(PercentDecodeLenient("a%2Fb%252F%zz%4+"), "a/b%2F%zz%4+");
  EXPECT_EQ(HexValue('f'), 15);
  EXPECT_EQ(HexValue('G'), -1);
}

TEST(Text, Base64StrictAndLenient) {
  // One, two and three bytes cover both fill lengths and the full group; the empty text has no
  // group at all.
  const std::pair<const char*, const char*> vectors[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}};
  for (const auto& [raw, text] : vectors) {
    EXPECT_EQ(Base64Encode(raw), text);
    EXPECT_EQ(Base64Decode(text).value(), raw);
    EXPECT_EQ(Base64DecodeLenient(text), raw);
  }
  EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy\n").value(), "foobar");
  EXPECT_EQ(Base64Decode("Zm9").error().Text(), "illegal base64 data at input byte 3");
  // A fill in the third place needs another = after it, so the = at 2 is reported and not the v.
  EXPECT_EQ(Base64Decode("Zm=v").error().Text(), "illegal base64 data at input byte 2");
  // The lenient form takes unpadded text and refuses only foreign characters.
  EXPECT_EQ(Base64DecodeLenient("YTpi"), "a:b");
  // Three characters hold 18 bits: two bytes are written and the last two bits dropped.
  EXPECT_EQ(Base64DecodeLenient("Zm8"), "fo");
  EXPECT_EQ(Base64DecodeLenient("not base64!"), std::nullopt);
}

}  // namespace
TEST(Text, ParseDuration) {
  using std::chrono::milliseconds;
  const struct {
    const char* text;
    std::optional<milliseconds> d;
  } cases[] = {
      {"90", milliseconds(90000)},
      {"2s", milliseconds(2000)},
      {"150ms", milliseconds(150)},
      {"10m", milliseconds(600000)},
      {"1h", milliseconds(3600000)},
      {"0", std::nullopt},
      {"0s", std::nullopt},
      {"-1s", std::nullopt},
      {"1.5s", std::nullopt},
      {"s", std::nullopt},
      {"", std::nullopt},
      {"10 m", std::nullopt},
      {"1m30s", std::nullopt},
      {"1234567890s", std::nullopt},
      {"5d", std::nullopt},
  };
  // The text is printed on failure, since the cases share one line.
  for (const auto& c : cases) EXPECT_EQ(ParseDuration(c.text), c.d) << c.text;
}

}  // namespace skelda::core
