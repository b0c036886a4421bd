// Tests of the metadata record and key-to-text conversions.
#include <gtest/gtest.h>

#include "cmd/skelda/project/project_config_calls.hpp"

namespace skelda::cmd::project {
namespace {

// Runs the two metadata conversions one after the other. A record with three members set becomes a
// map, which gains one known and one unknown key and is turned back into a record.
TEST(ProjectConfigMetadata, MapRoundTripKeepsEveryKnownKeyAndDropsEmptyOnes) {
  sdk::models::ProjectMetadata m;
  m.Public = "true";
  m.RetentionID = "7";
  m.Severity = "high";
  auto values = MetadataToMap(m);
  EXPECT_EQ(values, (std::map<std::string, std::string>{{"public", "true"}, {"retention_id", "7"},
                                                         {"severity", "high"}}));
  values["auto_scan"] = "false";
  values["unknown_key"] = "x";  // not a member: ignored
  auto back = MetadataFromMap(values);
  EXPECT_EQ(back.AutoScan, "false");
  EXPECT_EQ(back.RetentionID, "7");
  EXPECT_EQ(MetadataToMap(back).count("unknown_key"), 0u);
  // The three original keys and auto_scan make 4.
  EXPECT_EQ(MetadataToMap(back).size(), 4u);
}

}  // namespace
}  // namespace skelda::cmd::project
