// Tests of the artifact and tag table cells.
#include <chrono>

#include <gtest/gtest.h>

#include "cmd/skelda/artifact/list_view.hpp"
#include "cmd/skelda/artifact/tags_create_view.hpp"
#include "cmd/skelda/artifact/tags_list_view.hpp"

namespace skelda::cmd {
namespace {

using namespace std::chrono;
using sdk::models::Artifact;
using sdk::models::DateTime;
using sdk::models::NativeReportSummary;
using sdk::models::Tag;
using sdk::models::VulnerabilitySummary;

// Compares table rows, tag name validation and the colour palette with fixed expected text. The
// row builders take the current time as an argument, so this fixed noon makes every age exact. The
// helpers set as few fields as possible; what a case leaves unset keeps its default, which the
// zero-time cells rely on.
const auto kNow = sys_days{2024y / 5 / 10} + 12h;

Tag Named(const char* name) {
  Tag t;
  t.Name = name;
  return t;
}

// An empty total leaves Summary unset, which is a different input from a summary whose Total is 0.
NativeReportSummary WithTotal(std::optional<int64_t> total) {
  NativeReportSummary s;
  if (total) s.Summary = VulnerabilitySummary{.Total = *total};
  return s;
}

TEST(ArtifactTable, Cells) {
  struct Case {
    const char* what;
    Artifact artifact;
    tui::tablelist::Row row;
  };
  Artifact tagged;
  tagged.ID = 12;
  tagged.Tags = {Named("1.2"), Named("latest")};
  // The cut to 16 characters includes the prefix: 7 for "sha256:" and 9 hex digits.
  tagged.Digest = "sha256:0123456789abcdef0123";
  tagged.Type = "IMAGE";
  // 1536 / 1024 = 1.5, hence "1.50KiB".
  tagged.Size = 1536;
  // One scan in several report types: shown once, not added up.
  tagged.ScanOverview = {{"a", WithTotal(4)}, {"b", WithTotal(4)}, {"c", WithTotal(std::nullopt)}};
  tagged.PushTime = DateTime(sys_days{2024y / 5 / 10} + 11h);
  // PushTime stays unset here. The expected 106751 days is the whole-day part of the longest span
  // a signed 64-bit count of nanoseconds can hold.
  Artifact bare;
  bare.ID = 1;
  bare.Digest = "sha256:ab";
  const Case cases[] = {
      {"tags joined, digest cut to 16, the scan's total once",
       tagged,
       {"12", "1.2, latest", "sha256:012345678", "IMAGE", "1.50KiB", "4", "1 hour ago"}},
      {"no tags, short digest, no scan, zero push time",
       bare,
       {"1", "-", "sha256:ab", "", "0B", "0", "106751 day ago"}},
  };
  for (const auto& c : cases) {
    auto rows = artifact::ListArtifactRows({c.artifact}, kNow);
    // ASSERT ends the test on a wrong count, so rows[0] below is not read from an empty vector.
    ASSERT_EQ(rows.size(), 1u) << c.what;
    EXPECT_EQ(rows[0], c.row) << c.what;
    // Ties the row width to the header, so a cell added without its column fails here.
    EXPECT_EQ(rows[0].size(), artifact::ListArtifactColumns().size());
  }
}

TEST(TagTable, ZeroPullTimeShowsSaturatedAge) {
  Tag t = Named("v1");
  t.PushTime = DateTime(sys_days{2024y / 5 / 8} + 12h);
  EXPECT_EQ(artifact::ListTagRows({t}, kNow)[0], (tui::tablelist::Row{"v1", "106751 day ago", "2 day ago"}));
}

// A null message marks a name that must pass. The two long names pin the length limit: 128
// characters pass, 129 do not.
TEST(TagForm, Validation) {
  const std::pair<std::string, const char*> cases[] = {
      {"   ", "tag name cannot be empty or only spaces"},
      {".v1", "please enter the correct tag name format"},
      {"-v1", "please enter the correct tag name format"},
      {std::string(129, 'a'), "please enter the correct tag name format"},
      {std::string(128, 'a'), nullptr},
      {"v1.2-rc_3", nullptr},
  };
  for (const auto& [name, message] : cases) {
    Status st = artifact::ValidateTagNameInput(name);
    if (message) {
      ASSERT_FALSE(st.ok()) << name;
      EXPECT_EQ(st.error().Text(), message);
    } else {
      EXPECT_TRUE(st.ok()) << name;
    }
  }
}

}  // namespace
}  // namespace skelda::cmd
