// Tests of table drawing.
#include "tui/table.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace skelda::tui::tablelist {
namespace {

TEST(TableList, FrameHeaderRuleAndRows) {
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
