// The health view: colours of the overall line and of each component's status cell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "tui/width.hpp"
#include "cmd/skelda/system/health_view.hpp"

namespace skelda::cmd::system {
namespace {

TEST(PrintHealthStatus, ColoursStatusesInsideTheFrame) {
  sdk::models::OverallHealthStatus status;
  status.Status = "unhealthy";
  status.Components = {{.Error = "down", .Name = "database", .Status = "unhealthy"},
                       {.Error = "", .Name = "core", .Status = "healthy"},
                       {.Error = "", .Name = "x\x1b]0;t", .Status = ""}};
  std::ostringstream out;
  IOStreams io;
  io.out = &out;
  io.out_terminal = true;  // colour is for terminals (and 80 columns fit the table)
  unsetenv("NO_COLOR");    // the rule's other inputs, whatever the test was started with
  setenv("TERM", "xterm", 1);
  ASSERT_TRUE(PrintHealthStatus(io, status).ok());
  const std::string s = out.str();
  EXPECT_EQ(s.substr(0, s.find('\n') + 1), "Skelda Health Status: \x1b[31munhealthy\x1b[0m\n");
  EXPECT_NE(s.find("database          \x1b[31munhealthy\x1b[0m"), std::string::npos) << s;
  EXPECT_NE(s.find("core              \x1b[32mhealthy\x1b[0m"), std::string::npos) << s;
  EXPECT_NE(s.find("x\\x1b]0;t         \x1b[31m\x1b[0m"), std::string::npos) << s;  // server text escaped
  EXPECT_EQ(s.find("down"), std::string::npos);  // error texts are not shown
  // Every table line ends with the frame after the same number of visible columns.
  std::istringstream lines(s);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::string plain;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        i = line.find('m', i);
        continue;
      }
      plain += line[i];
    }
    EXPECT_EQ(tui::term::DisplayWidth(plain), 48) << line;
  }
}

TEST(PrintHealthStatus, NoColourOutsideATerminal) {
  sdk::models::OverallHealthStatus status;
  status.Status = "unhealthy";
  status.Components = {{.Error = "", .Name = "database", .Status = "unhealthy"}};
  std::ostringstream out;
  IOStreams io;
  io.out = &out;
  ASSERT_TRUE(PrintHealthStatus(io, status).ok());
  EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << out.str();
  EXPECT_EQ(out.str().rfind("Skelda Health Status: unhealthy\n", 0), 0u);
  EXPECT_NE(out.str().find("│  database          unhealthy                 │\n"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace skelda::cmd::system
