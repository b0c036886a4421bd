// Frame rendering and ANSI-aware cutting.
#include "tui/program.hpp"

#include <gtest/gtest.h>

#include "tui/ansi.hpp"

namespace skelda::tui::term {
namespace {

TEST(Ansi, WidthAndCutIgnoreEscapes) {
  const std::string red = Paint(Fg256(160), "ab界c");
  EXPECT_EQ(VisibleWidth(red), 5);
  EXPECT_EQ(VisibleWidth("e\xcc\x81"), 1);  // e + combining acute
  // A wide character that does not fit whole is left out; the style is closed.
  EXPECT_EQ(CutVisible(red, 3), "\x1b[38;5;160mab\x1b[0m");
  EXPECT_EQ(CutVisible("abc", 5), "abc");
  EXPECT_EQ(CutVisible("abc", 0), std::string("\x1b[0m"));
}

TEST(RenderFrame, InlineFramesReplaceThePreviousOne) {
  int drawn = 0;
  std::string first = RenderFrame("a\nb\nc", Size{80, 24}, false, 0, &drawn);
  EXPECT_EQ(drawn, 3);
  EXPECT_EQ(first.find("\x1b["), first.find("\x1b[K"));  // no cursor movement up front
  std::string second = RenderFrame("x", Size{80, 24}, false, drawn, &drawn);
  EXPECT_EQ(second.rfind("\x1b[2A\r", 0), 0u);  // back to the first line of the last frame
  EXPECT_NE(second.find(kClearBelow), std::string::npos);
  EXPECT_EQ(drawn, 1);
}

TEST(RenderFrame, CutsToTheScreen) {
  int drawn = 0;
  std::string long_line(100, 'x');
  std::string out = RenderFrame(long_line + "\n2\n3\n4\n5", Size{10, 4}, false, 0, &drawn);
  EXPECT_EQ(drawn, 3);  // inline: one line short of the screen
  EXPECT_NE(out.find(std::string(9, 'x') + "\x1b[0m"), std::string::npos);
  EXPECT_EQ(out.find(std::string(10, 'x')), std::string::npos);
  RenderFrame("1\n2\n3\n4\n5", Size{10, 4}, true, 0, &drawn);
  EXPECT_EQ(drawn, 4);
}

}  // namespace
}  // namespace skelda::tui::term
