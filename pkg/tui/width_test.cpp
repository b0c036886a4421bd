// Tests of display width, truncation, padding and control-character escaping.
#include "tui/width.hpp"

#include <gtest/gtest.h>

namespace skelda::tui::term {
namespace {

// Checks the width helpers against literal UTF-8 strings, mostly through tables of input and
// expected output. The cases centre on places where bytes, code points and columns differ:
// two-column characters, combining accents and invalid bytes. Truncate and Fit share one table,
// because Fit is the truncated text plus padding.
TEST(Width, DisplayWidth) {
  EXPECT_EQ(DisplayWidth(""), 0);
  EXPECT_EQ(DisplayWidth("abc"), 3);
  EXPECT_EQ(DisplayWidth("漢字"), 4);
  EXPECT_EQ(DisplayWidth("ünï"), 3);
  EXPECT_EQ(DisplayWidth("e\u0301"), 1);  // combining accent takes no column
  EXPECT_EQ(DisplayWidth("\xff"), 1);
  EXPECT_EQ(DisplayWidth("…"), 1);
}

TEST(Width, TruncateAndFit) {
  struct Case {
    std::string in;
    int width;
    std::string truncated, fitted;
  };
  const Case cases[] = {
      {"nginx", 10, "nginx", "nginx     "},
      {"nginx", 5, "nginx", "nginx"},
      {"nginx", 4, "ngi…", "ngi…"},
      {"nginx", 1, "…", "…"},
      {"nginx", 0, "", ""},
      {"nginx", -3, "", ""},
      {"", 3, "", "   "},
      {"漢字漢字", 8, "漢字漢字", "漢字漢字"},
      {"漢字漢字", 7, "漢字漢…", "漢字漢…"},
      {"漢字漢字", 6, "漢字…", "漢字… "},  // a wide character never straddles the edge
      {"a漢字", 3, "a…", "a… "},
      {"e\u0301e\u0301e\u0301", 2, "e\u0301…", "e\u0301…"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Truncate(c.in, c.width), c.truncated) << c.in << " @" << c.width;
    EXPECT_EQ(Fit(c.in, c.width), c.fitted) << c.in << " @" << c.width;
    // Widths of 0 or less give the empty text, which measures 0 columns, so the exact-width check
    // would fail for -3.
    if (c.width > 0) {
      EXPECT_EQ(DisplayWidth(Fit(c.in, c.width)), c.width);
    }
  }
  // Padding alone does not cut: six columns stay six when three are asked for.
  EXPECT_EQ(PadRight("abcdef", 3), "abcdef");
}

TEST(Width, EscapeControl) {
  struct Case {
    std::string in, want;
  };
  // The bytes c2 9b are U+009B in UTF-8; that literal is split because "31" would otherwise be
  // read as more hex digits. The last case passes its length, 5, so that the string does not end
  // at the NUL.
  const Case cases[] = {
      {"plain 漢字 ✓", "plain 漢字 ✓"},
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
      {"del\x7f", "del\\x7f"},
      {"csi\xc2\x9b" "31m", "csi\\u009b31m"},
      {"rtl\xe2\x80\xae", "rtl\\u202e"},
      {"bad\xff", "bad\\xff"},
      {std::string("nul\0x", 5), "nul\\x00x"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeControl(c.in), c.want);
}

}  // namespace
}  // namespace skelda::tui::term
