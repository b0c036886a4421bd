// Tests of the version text.
#include <gtest/gtest.h>

#include <sstream>

#include "cmd/skelda/root.hpp"

namespace skelda::cmd {
namespace {

// Checks the exact layout of the version text and the form of the system string. An empty value
// still leaves its label padded, so "Built:" is followed by 8 spaces.
TEST(VersionTest, LabelsPaddedAndEmptyValuesLeaveTheLabelAlone) {
  std::ostringstream out;
  PrintVersion(out, {"0.1.0", "", "", "", "linux/amd64"});
  EXPECT_EQ(out.str(),
            "Version:      0.1.0\n"
            "C++ version:  \n"
            "Git commit:   \n"
            "Built:        \n"
            "OS/Arch:      linux/amd64\n");
}

TEST(VersionTest, SystemIsTheCompileTarget) {
#if defined(__linux__) && defined(__x86_64__)
  // The exact value is tested on x86-64 Linux; other targets get just the check for a slash.
  EXPECT_EQ(version::System(), "linux/amd64");
#endif
  EXPECT_NE(version::System().find('/'), std::string_view::npos);
}

}  // namespace
}  // namespace skelda::cmd
