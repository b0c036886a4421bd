// Tests of table drawing.
#include "tui/table.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "tui/width.hpp"

namespace skelda::tui::tablelist {
namespace {

// Compares whole drawings with the exact text expected, so a change of one column in padding,
// cutting or framing shows up. Tables are drawn through View, or through Run into string streams;
// a stream set to badbit stands for an output that cannot be written. The fitting case checks the
// width arithmetic by itself first, then its effect on a terminal and on plain output.
TEST(TableList, FrameHeaderRuleAndRows) {
  // Each line holds 4 + 2 and 6 + 2 columns, 14 in all, and padding makes it 16 inside the frame.
  // "busybox" has seven letters for six columns, so five remain before the ellipsis.
  auto m = NewModel({{"ID", 4}, {"Name", 6}}, {{"1", "nginx"}, {"22", "busybox"}, {"333", "a"}}, 3);
  EXPECT_EQ(m.View(),
            "┌────────────────┐\n"
            "│  ID    Name    │\n"
            "│ ────────────── │\n"
            "│  1     nginx   │\n"
            "│  22    busyb…  │\n"
            "│  333   a       │\n"
            "└────────────────┘\n");
}

TEST(TableList, NoRowsShowsFrameAndHeader) {
  // The header is cut like any cell.
  EXPECT_EQ(NewModel({{"Name", 3}}, {}, 0).View(),
            "┌───────┐\n"
            "│  Na…  │\n"
            "│ ───── │\n"
            "└───────┘\n");
}

TEST(TableList, WideCharactersZeroWidthColumnsAndControls) {
  // Each of the wide characters takes two columns, so two of them and the ellipsis fill a width of
  // 5. The last row has one cell, and its Note is drawn blank.
  auto m = NewModel({{"Name", 5}, {"Hidden", 0}, {"Gone", -2}, {"Note", 4}},
                    {{"漢字漢字", "secret", "x", "\x1b]0;t\x07"}, {"ab", "s", "y", "\x1b[2J"}, {"short"}}, 3);
  EXPECT_EQ(m.View(),
            "┌───────────────┐\n"
            "│  Name   Note  │\n"
            "│ ───────────── │\n"
            "│  漢字…  \\x1…  │\n"
            "│  ab     \\x1…  │\n"
            "│  short        │\n"
            "└───────────────┘\n");
  EXPECT_EQ(m.View().find("secret"), std::string::npos);
  EXPECT_EQ(m.View().find('\x1b'), std::string::npos);
}

TEST(TableList, RunWritesThroughTheStreamsAndReportsWriteFailure) {
  std::ostringstream out;
  IOStreams io;
  io.out = &out;
  auto m = NewModel({{"A", 1}}, {{"x"}}, 1);
  ASSERT_TRUE(tablelist::Run(io, m).ok());
  EXPECT_EQ(out.str(), m.View());

  std::ostringstream broken;
  broken.setstate(std::ios::badbit);
  io.out = &broken;
  EXPECT_FALSE(tablelist::Run(io, m).ok());
}

TEST(TableFit, WidestColumnsShrinkFirstAndFileOutputKeepsTheWidths) {
  const std::vector<Column> columns = {{"ID", 4}, {"Name", 20}, {"Hidden", 0}, {"Note", 12}};
  // Frame 4, then each visible width plus 2; Hidden adds nothing.
  EXPECT_EQ(FramedWidth(columns), 4 + 6 + 22 + 14);
  struct Case {
    int max_width;
    std::vector<int> widths;
  } cases[] = {
      {200, {4, 20, 0, 12}},  // fits: unchanged
      {46, {4, 20, 0, 12}},  {45, {4, 19, 0, 12}}, {38, {4, 12, 0, 12}},
      {37, {4, 12, 0, 11}},                                            // equal widths: the rightmost goes first
      {30, {4, 8, 0, 8}},    {20, {4, 3, 0, 3}},   {1, {1, 1, 0, 1}},  // never below one column
  };
  for (const auto& c : cases) {
    std::vector<int> widths;
    // For a limit of 20 the excess is 26. Name and Note shrink until all three visible columns are
    // 4 wide, then Note and Name give up one more each and ID, the leftmost, keeps its 4.
    for (const auto& col : FitColumns(columns, c.max_width)) widths.push_back(col.width);
    EXPECT_EQ(widths, c.widths) << c.max_width;
  }

  auto m = NewModel(columns, {{"1", "a-very-long-project-name", "x", "short"}}, 1);
  std::ostringstream file;
  IOStreams io;
  io.out = &file;
  ASSERT_TRUE(tablelist::Run(io, m).ok());
  EXPECT_EQ(file.str(), m.View());  // not a terminal: the given widths, whatever the window

  // On a terminal (no window size to read: 80 columns) the lines fit; cells are cut as usual.
  auto wide = NewModel({{"Name", 60}, {"Note", 40}}, {{std::string(70, 'n'), "note"}}, 1);
  std::ostringstream term_out;
  io.out = &term_out;
  io.out_terminal = true;
  ASSERT_TRUE(tablelist::Run(io, wide).ok());
  std::istringstream lines(term_out.str());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) EXPECT_EQ(term::DisplayWidth(line), 80) << line;
  // Top edge, header, rule, one row, bottom edge.
  EXPECT_EQ(count, 5);
  EXPECT_NE(term_out.str().find(std::string(35, 'n') + "…"), std::string::npos) << term_out.str();
}

TEST(TableList, ListTableFailureIsAnAlreadyReportedError) {
  std::ostringstream broken;
  broken.setstate(std::ios::badbit);
  IOStreams io;
  io.out = &broken;
  auto st = ListTable(io, {{"A", 1}}, {{"x"}});
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(st.error().Is(ErrorKind::kReported));
}

}  // namespace
}  // namespace skelda::tui::tablelist
