// Key decoding: names of every key, split sequences, UTF-8 and malformed input.
#include "tui/keys.hpp"

#include <gtest/gtest.h>

namespace skelda::tui::term {
namespace {

std::vector<std::string> Names(std::string_view bytes, bool flush = true) {
  std::vector<std::string> out;
  for (const Key& k : ParseKeys(bytes, flush).keys) out.push_back(k.Name());
  return out;
}

TEST(ParseKeys, NamesOfSingleKeys) {
  struct Case {
    std::string bytes;
    std::string name;
  } cases[] = {
      {"\r", "enter"},       {"\t", "tab"},          {"\x1b[Z", "shift+tab"},
      {"\x7f", "backspace"}, {"\x08", "backspace"},  {"\x1b[3~", "delete"},
      {"\x1b[A", "up"},      {"\x1b[B", "down"},     {"\x1b[C", "right"},
      {"\x1b[D", "left"},    {"\x1bOA", "up"},       {"\x1bOB", "down"},
      {"\x1b[H", "home"},    {"\x1b[F", "end"},      {"\x1b[1~", "home"},
      {"\x1b[4~", "end"},    {"\x1bOH", "home"},     {"\x1b[7~", "home"},
      {"\x1b[5~", "pgup"},   {"\x1b[6~", "pgdown"},  {"\x1b", "esc"},
      {"\x03", "ctrl+c"},    {"\x01", "ctrl+a"},     {"\n", "ctrl+j"},
      {"q", "q"},            {"?", "?"},             {" ", "space"},
      {"G", "G"},            {"\x1bx", "alt+x"},     {"\x1b\r", "alt+enter"},
      {"\x1b[1;5A", "up"},   {"é", "é"},             {"界", "界"},
      {"😀", "😀"},          {"\x1b[99~", "unknown"}, {"\x1b[?1u", "unknown"},
      {"\x1b[0003~", "delete"}, {"\x1b[4294967299~", "unknown"}, {"\x1b[07000000000000000000~", "unknown"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Names(c.bytes), std::vector<std::string>{c.name}) << testing::PrintToString(c.bytes);
  }
}

TEST(ParseKeys, SeveralKeysInOneRead) {
  EXPECT_EQ(Names("ab\x1b[Bq\r"), (std::vector<std::string>{"a", "b", "down", "q", "enter"}));
  // ESC ESC: the first is a key of its own.
  EXPECT_EQ(Names("\x1b\x1b[A"), (std::vector<std::string>{"esc", "up"}));
}

TEST(ParseKeys, IncompleteTailWaitsUnlessFlushed) {
  struct Case {
    std::string bytes;
    std::size_t consumed;  // without flush
    std::vector<std::string> flushed;
  } cases[] = {
      {"a\x1b", 1, {"a", "esc"}},
      {"a\x1b[", 1, {"a", "unknown"}},
      {"\x1b[1;", 0, {"unknown"}},
      {"\x1bO", 0, {"unknown"}},
      {"x\xe7\x95", 1, {"x", "unknown"}},  // two of the three bytes of 界
      {"\xf0\x9f", 0, {"unknown"}},
  };
  for (const auto& c : cases) {
    ParsedKeys p = ParseKeys(c.bytes, false);
    EXPECT_EQ(p.consumed, c.consumed) << testing::PrintToString(c.bytes);
    EXPECT_EQ(Names(c.bytes, true), c.flushed) << testing::PrintToString(c.bytes);
  }
}

TEST(ParseKeys, SequenceSplitAcrossReads) {
  // What the session does: keep the unconsumed tail and parse it again with the next bytes.
  for (std::string whole : {std::string("\x1b[6~"), std::string("界"), std::string("\x1bOB")}) {
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
      std::string buf = whole.substr(0, cut);
      ParsedKeys first = ParseKeys(buf, false);
      EXPECT_TRUE(first.keys.empty());
      buf.erase(0, first.consumed);
      buf += whole.substr(cut);
      ParsedKeys second = ParseKeys(buf, false);
      ASSERT_EQ(second.keys.size(), 1u);
      EXPECT_EQ(second.consumed, buf.size());
      EXPECT_NE(second.keys[0].type, KeyType::kUnknown);
    }
  }
}

TEST(ParseKeys, MalformedUtf8IsDroppedNotFatal) {
  // A stray continuation byte, an overlong form and a surrogate each become unknown; the text
  // after them still decodes.
  EXPECT_EQ(Names("\x80z"), (std::vector<std::string>{"unknown", "z"}));
  EXPECT_EQ(Names("\xe0\x80\x80z"), (std::vector<std::string>{"unknown", "z"}));
  EXPECT_EQ(Names("\xed\xa0\x80z"), (std::vector<std::string>{"unknown", "z"}));
  EXPECT_EQ(Names("\xc3z"), (std::vector<std::string>{"unknown", "z"}));
}

TEST(ParseKeys, RuneTextAndAltFlag) {
  ParsedKeys p = ParseKeys("\x1b" "k", true);
  ASSERT_EQ(p.keys.size(), 1u);
  EXPECT_TRUE(p.keys[0].alt);
  EXPECT_FALSE(p.keys[0].IsRune());  // alt+k is no text to insert
  p = ParseKeys("k", true);
  EXPECT_TRUE(p.keys[0].IsRune());
  EXPECT_EQ(p.keys[0].text, "k");
}

}  // namespace
}  // namespace skelda::tui::term
