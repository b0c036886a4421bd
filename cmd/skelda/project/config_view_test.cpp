// Tests of the project configuration table: key captions and row order.
#include <gtest/gtest.h>

#include "cmd/skelda/project/config_list_view.hpp"

namespace skelda::cmd::project::config {
namespace {

TEST(ProjectConfigTable, FormatKey) {
  const std::pair<const char*, const char*> cases[] = {
      {"auto_scan", "Auto Scan"},
      {"reuse_sys_cve_allowlist", "Reuse Sys Cve Allowlist"},
      {"public", "Public"},
      {"a__b", "A  B"},  // an empty piece stays empty: two blanks
      {"_x", " X"},
      {"retention_id", "Retention Id"},
      {"9lives_ok", "9lives Ok"},
      {"", ""},
  };
  for (const auto& [key, want] : cases) EXPECT_EQ(FormatKey(key), want) << key;
}

TEST(ProjectConfigTable, RowsInByteOrderOfKeys) {
  auto rows = ListConfigRows({{"public", "true"}, {"auto_scan", "false"}, {"Zed", "x"}});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (tui::tablelist::Row{"Zed", "x"}));  // upper case sorts first
  EXPECT_EQ(rows[1], (tui::tablelist::Row{"Auto Scan", "false"}));
  EXPECT_EQ(rows[2], (tui::tablelist::Row{"Public", "true"}));
}

}  // namespace
}  // namespace skelda::cmd::project::config
