// Tests of the repository views' cells: list, view and search rows, and picker labels.
#include <chrono>

#include <gtest/gtest.h>

#include "cmd/skelda/repository/list_view.hpp"
#include "cmd/skelda/lookup/repository.hpp"
#include "cmd/skelda/repository/search_view.hpp"
#include "cmd/skelda/repository/repository.hpp"
#include "cmd/skelda/repository/details_view.hpp"

namespace skelda::cmd::repository {
namespace {

using namespace std::chrono;
using sdk::models::DateTime;

// Checks the cell texts of the repository tables and the picker's labels, without a server or a
// terminal. The row builders take the current time as a parameter, and the tests pass this fixed
// noon so that ages come out the same on every run.
const auto kNow = sys_days{2024y / 5 / 10} + 12h;

DateTime At(sys_time<microseconds> t) { return DateTime(t); }

TEST(RepositoryTables, ListRowsShowFullNameCountsAndAge) {
  sdk::models::Repository r{.ArtifactCount = 3, .Name = "library/team/app", .PullCount = 42,
                            .UpdateTime = At(sys_days{2024y / 5 / 8} + 12h)};
  auto rows = ListRepositoryRows({r}, kNow);
  ASSERT_EQ(rows.size(), 1u);
  // From noon on 8 May to noon on 10 May is 48 hours, hence two days; the unit stays singular.
  EXPECT_EQ(rows[0], (tui::tablelist::Row{"library/team/app", "3", "42", "2 day ago"}));
  // Guards the match by position between headings and cells.
  EXPECT_EQ(ListRepositoryColumns().size(), rows[0].size());
}

TEST(RepositoryTables, ViewRowLeavesAnAbsentCreationTimeEmpty) {
  sdk::models::Repository r{.ArtifactCount = 1, .Description = "d", .ID = 7, .Name = "p/r", .ProjectID = 2,
                            .PullCount = 5, .UpdateTime = At(sys_days{2024y / 5 / 10} + 11h)};
  auto row = ViewRepositoryRow(r, kNow);
  // The sixth cell is the absent creation time; 11:00 against noon gives the one hour after it.
  EXPECT_EQ(row, (tui::tablelist::Row{"p/r", "7", "2", "1", "5", "", "1 hour ago", "d"}));
  r.CreationTime = At(sys_days{2024y / 5 / 10} + 11h + 30min);
  // Index 5 is the creation time: 11:30 against noon is 30 minutes.
  EXPECT_EQ(ViewRepositoryRow(r, kNow)[5], "30 minute ago");
  EXPECT_EQ(ViewRepositoryColumns().size(), row.size());
}

TEST(RepositoryTables, SearchRowsShowAccessLevel) {
  std::vector<sdk::models::SearchRepository> found = {
      {.ArtifactCount = 4, .ProjectID = 1, .ProjectName = "library", .ProjectPublic = true, .PullCount = 9,
       .RepositoryName = "library/nginx"},
      {.ProjectID = 2, .ProjectName = "team", .RepositoryName = "team/app"},
  };
  auto rows = SearchRepositoryRows(found);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (tui::tablelist::Row{"library/nginx", "1", "library", "public", "4", "9"}));
  // Fields left out of the second record fall back to private and zero counts.
  EXPECT_EQ(rows[1], (tui::tablelist::Row{"team/app", "2", "team", "private", "0", "0"}));
  EXPECT_TRUE(SearchRepositoryRows({}).empty());
}

TEST(RepositorySelect, LabelIsTheNameInsideTheProject) {
  const std::pair<const char*, const char*> cases[] = {
      {"library/team/app", "team/app"},
      {"library/nginx", "nginx"},
      {"nginx", ""},  // no project part: an empty label
      {"p/", ""},
      {"", ""},
  };
  for (const auto& [full, inner] : cases) EXPECT_EQ(lookup::InnerName(full), inner) << full;
}

}  // namespace
}  // namespace skelda::cmd::repository
