// Tests of the project config update flags' value checks.
#include <gtest/gtest.h>

#include "cmd/skelda/root/project/config/config.hpp"

namespace skelda::root::project::config {
namespace {

// Checks the config update flags from two sides: which values the validator accepts, with the
// exact error text for the rest, and which configuration key each flag writes. Both tests are
// table-driven and call the functions directly, without building a command or contacting a server.
TEST(ProjectConfigFlags, ValidateFlag) {
  const char* kSeverity = ". Allowed values are: low, medium, high, critical";
  const char* kBool = ". Expected 'true' or 'false'";
  struct Case {
    const char* flag;
    const char* value;
    std::string want;  // empty: accepted
  };
  // The rejected rows show that matching is exact: "TRUE" and "High" fail on case alone, "1" is no
  // boolean, and "true" is no severity. An empty value is refused too, leaving nothing after the
  // colon in the message.
  const Case cases[] = {
      {"public", "true", ""},
      {"public", "false", ""},
      {"public", "yes", std::string("Invalid value for --public: yes") + kBool},
      {"public", "TRUE", std::string("Invalid value for --public: TRUE") + kBool},
      {"public", "", std::string("Invalid value for --public: ") + kBool},
      {"enable-content-trust-cosign", "1", std::string("Invalid value for --enable-content-trust-cosign: 1") + kBool},
      {"severity", "low", ""},
      {"severity", "critical", ""},
      {"severity", "none", std::string("Invalid value for --severity: none") + kSeverity},  // the form has None
      {"severity", "High", std::string("Invalid value for --severity: High") + kSeverity},
      {"severity", "true", std::string("Invalid value for --severity: true") + kSeverity},
  };
  for (const auto& c : cases) {
    Status s = ValidateFlag(c.flag, c.value);
    // Success is mapped to an empty string so that one comparison covers both outcomes; the
    // streamed flag and value identify the failing row.
    EXPECT_EQ(s.ok() ? "" : s.error().Text(), c.want) << c.flag << "=" << c.value;
  }
}

// Compares the complete list as a sequence, so a flag added, removed or reordered in UpdateFlags
// fails here until the table is changed to match. The reuse-sys-cve row shows that a key is not
// always the flag with underscores.
TEST(ProjectConfigFlags, EveryFlagSetsItsKeyInOrder) {
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& f : UpdateFlags()) got.emplace_back(f.flag, f.key);
  const std::vector<std::pair<std::string, std::string>> want = {
      {"public", "public"},
      {"auto-scan", "auto_scan"},
      {"prevent-vul", "prevent_vul"},
      {"reuse-sys-cve", "reuse_sys_cve_allowlist"},
      {"enable-content-trust", "enable_content_trust"},
      {"enable-content-trust-cosign", "enable_content_trust_cosign"},
      {"severity", "severity"},
  };
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace skelda::root::project::config
