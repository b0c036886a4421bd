// Tests of the project views' pieces: table cells, registry options, form checks.
#include <chrono>

#include <gtest/gtest.h>

#include "cmd/skelda/project/create_view.hpp"
#include "cmd/skelda/project/list_view.hpp"
#include "cmd/skelda/project/logs_view.hpp"

namespace skelda::cmd::project {
namespace {

namespace models = sdk::models;

// Tests the functions behind the project tables and the creation form: single cells, whole rows,
// registry options and field checks. The rows get a fixed current time, so their age cells do not
// depend on the clock. Message gives empty text for an accepted value, which lets accepted and
// refused inputs share one table of cases.
std::string Message(const Status& s) { return s.ok() ? "" : s.error().Text(); }

// With nullopt the project has no metadata at all, which is a different case from metadata whose
// Public is empty text.
models::Project WithPublic(std::optional<std::string> value) {
  models::Project p;
  if (value) p.Metadata.emplace().Public = *value;
  return p;
}

// The comparison is exact: "TRUE", empty text and missing metadata all read as private, so a
// project shows as public only when the server says exactly "true".
TEST(ProjectCells, AccessLevelReadsOnlyMetadataPublicTrue) {
  struct Case {
    std::optional<std::string> metadata_public;  // nullopt: no metadata at all
    const char* want;
  };
  const Case cases[] = {
      {"true", "public"}, {"false", "private"}, {"", "private"}, {"TRUE", "private"}, {std::nullopt, "private"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AccessLevel(WithPublic(c.metadata_public)), c.want) << c.metadata_public.value_or("<absent>");
}

TEST(ProjectCells, TypeIsProxyCacheForAnyRegistryId) {
  // The negative ID shows that the check is for a value other than 0, not for a positive one.
  const std::pair<int64_t, const char*> cases[] = {{0, "project"}, {1, "proxy cache"}, {-3, "proxy cache"}};
  for (const auto& [registry_id, want] : cases) {
    models::Project p;
    p.RegistryID = registry_id;
    EXPECT_EQ(ProjectType(p), want) << registry_id;
  }
}

TEST(ProjectCells, RowInColumnOrder) {
  // Noon on 2 May less the creation time of 09:00 the same day gives the "3 hour ago" in the last
  // cell.
  const auto now = std::chrono::sys_days{std::chrono::year{2024} / 5 / 2} + std::chrono::hours{12};
  models::Project p = WithPublic("true");
  p.ProjectID = 7;
  p.Name = "library";
  p.RegistryID = 2;
  p.RepoCount = 12;
  p.CreationTime = *models::DateTime::Parse("2024-05-02T09:00:00Z");
  auto rows = ListProjectRows({p}, now);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (tui::tablelist::Row{"7", "library", "public", "proxy cache", "12", "3 hour ago"}));
  // Columns and rows come from separate functions, so this catches a column added to just one of
  // them.
  EXPECT_EQ(ListProjectColumns().size(), rows[0].size());
}

TEST(ProjectCells, LogRowInColumnOrder) {
  // Midnight on 3 May is 48 hours after the entry's time, which gives "2 day ago".
  const auto now = std::chrono::sys_days{std::chrono::year{2024} / 5 / 3};
  models::AuditLog l{.ID = 1,
                     .OpTime = *models::DateTime::Parse("2024-05-01T00:00:00Z"),
                     .Operation = "create",
                     .Resource = "library/app",
                     .ResourceType = "repository",
                     .Username = "admin"};
  auto rows = LogsProjectRows({l}, now);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (tui::tablelist::Row{"admin", "library/app", "repository", "create", "2 day ago"}));
}

TEST(ProjectCreateForm, RegistryOptionsShowNameAndUrlWithIdValue) {
  std::vector<models::Registry> registries(2);
  registries[0].ID = 12;
  registries[0].Name = "hub";
  registries[0].URL = "https://hub.example";
  registries[1].ID = 3;
  registries[1].Name = "quay";
  registries[1].URL = "https://quay.example";
  // The registry with ID 12 goes in first and is expected last, so the options do not keep the
  // input order. Comparing the IDs as text would not give this order either, as "12" sorts before
  // "3".
  auto options = RegistryOptions(registries);
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0].key, "quay (https://quay.example)");
  EXPECT_EQ(options[0].value, "3");
  EXPECT_EQ(options[1].key, "hub (https://hub.example)");
  EXPECT_EQ(options[1].value, "12");
}

TEST(ProjectCreateForm, FieldChecks) {
  struct Case {
    const char* field;
    std::string value;
    std::string want;  // empty: accepted
  };
  const Case cases[] = {
      {"name", "", "project name cannot be empty or only spaces"},
      {"name", "  ", "project name cannot be empty or only spaces"},
      {"name", "my-project", ""},
      {"name", "Has Space", "please enter correct project name format"},
      {"limit", "", "storage limit cannot be empty or only spaces"},
      {"limit", " ", "storage limit cannot be empty or only spaces"},
      {"limit", "-1", ""},
      {"limit", "1024", ""},
      {"limit", "1025", "the maximum value for the storage cannot exceed 1024 terabytes and -1 for no limit"},
      {"limit", "10GiB", ""},
      {"limit", "5GiB", ""},
      {"limit", "+3", ""},
      {"limit", "5XB", "the storage limit only takes integer values (TiB, -1 for no limit) or a size such as 10GiB"},
      {"limit", "ten", "the storage limit only takes integer values (TiB, -1 for no limit) or a size such as 10GiB"},
  };
  for (const auto& c : cases) {
    Status st = std::string(c.field) == "name" ? ValidateProjectNameField(c.value) : ValidateStorageLimitField(c.value);
    EXPECT_EQ(Message(st), c.want) << c.field << " " << c.value;
  }
  CreateView proxy;
  proxy.proxy_cache = true;
  EXPECT_EQ(Message(ValidateRegistryIDField(proxy, "")), "registry ID cannot be empty");
  EXPECT_EQ(Message(ValidateRegistryIDField(proxy, "3")), "");
  EXPECT_EQ(Message(ValidateRegistryIDField(CreateView{}, "")), "");
}

}  // namespace
}  // namespace skelda::cmd::project
