// Tests of the project config update flags' value checks and of the metadata record as a mapping.
#include <gtest/gtest.h>

#include "cmd/skelda/project/config.hpp"

namespace skelda::cmd::project::config {
namespace {

// Checks the flag validator against a table of inputs and full error texts, then the metadata
// conversions in both directions. Neither test needs a server or terminal, as both call the
// functions directly.
TEST(ProjectConfigFlags, ValidateFlag) {
  const char* kSeverity = ". Allowed values are: low, medium, high, critical";
  const char* kBool = ". Expected 'true' or 'false'";
  struct Case {
    const char* flag;
    const char* value;
    std::string want;  // empty: accepted
  };
  // The refused values pin down exact, case-sensitive matching: "TRUE", "1" and the empty string
  // are no booleans, and "High" is no severity.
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
    // An accepted value yields an empty string, so one comparison covers success and the whole
    // wording of a failure.
    EXPECT_EQ(s.ok() ? "" : s.error().Text(), c.want) << c.flag << "=" << c.value;
  }
}

TEST(ProjectConfigMetadata, MapRoundTripKeepsEveryKnownKeyAndDropsEmptyOnes) {
  sdk::models::ProjectMetadata m;
  m.Public = "true";
  m.RetentionID = "7";
  m.Severity = "high";
  auto values = MetadataToMap(m);
  // Comparing the whole map also proves that the members left unset produced no entries.
  EXPECT_EQ(values, (std::map<std::string, std::string>{{"public", "true"}, {"retention_id", "7"},
                                                         {"severity", "high"}}));
  // Adds a known key that the record did not have, to show that the way back fills members from
  // the map alone.
  values["auto_scan"] = "false";
  values["unknown_key"] = "x";  // not a member: ignored
  auto back = MetadataFromMap(values);
  EXPECT_EQ(back.AutoScan, "false");
  EXPECT_EQ(back.RetentionID, "7");
  EXPECT_EQ(MetadataToMap(back).count("unknown_key"), 0u);
  // Four remain: the three set at the start plus auto_scan, with the unknown key gone.
  EXPECT_EQ(MetadataToMap(back).size(), 4u);
}

}  // namespace
}  // namespace skelda::cmd::project::config
