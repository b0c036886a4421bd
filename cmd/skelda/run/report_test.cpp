// Tests of the change report: standard error on a terminal only.
#include "cmd/skelda/run/report.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace skelda::cmd {
namespace {

TEST(Report, GoesToStandardErrorOnATerminalOnly) {
  for (bool terminal : {true, false}) {
    std::ostringstream out, err;
    IOStreams io{.out = &out, .err = &err, .err_terminal = terminal};
    Report(io, "Deleted project {}", "team\x1b[2Ja");
    EXPECT_EQ(out.str(), "") << terminal;
    EXPECT_EQ(err.str(), terminal ? "Deleted project team\\x1b[2Ja\n" : "") << terminal;
  }
}

}  // namespace
}  // namespace skelda::cmd
