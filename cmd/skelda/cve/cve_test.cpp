// Tests of the allowlist views' pieces: the expiry cell in different zones, rows, flag checks.
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "cmd/skelda/cve/cve.hpp"

namespace skelda::cmd::cve {
namespace {

// Sets the local zone for one test and puts the previous one back.
class InZone {
 public:
  // The old value is copied into a string, since setenv may invalidate the pointer that getenv
  // returned.
  explicit InZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    // localtime_r is not required to read TZ again by itself, so tzset applies the change.
    tzset();
  }
  ~InZone() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Empty when TZ was not set, which the destructor restores by unsetting it, not by setting an
  // empty value.
  std::optional<std::string> old_;
};

// POSIX zone offsets count west as positive: in EST5 the instant is 19:00 on the 30th, in JST-9 it
// is 09:00 on the 31st. Each block ends its zone before the next begins.
TEST(CveCells, ExpiresAtInTheLocalZone) {
  constexpr int64_t k20251231 = 1767139200;  // 2025-12-31T00:00:00Z
  {
    InZone utc("UTC0");
    EXPECT_EQ(ExpiresAtCell(k20251231), "12/31/2025");
    EXPECT_EQ(ExpiresAtCell(std::nullopt), "Never expires");
    EXPECT_EQ(ExpiresAtCell(0), "Never expires");
  }
  {
    InZone west("EST5");
    EXPECT_EQ(ExpiresAtCell(k20251231), "12/30/2025");
  }
  {
    InZone east("JST-9");
    EXPECT_EQ(ExpiresAtCell(k20251231), "12/31/2025");
  }
}

TEST(CveRows, OneRowPerItemWithTheListsIdAndTimes) {
  InZone utc("UTC0");
  sdk::models::CVEAllowlist list;
  list.ID = 4;
  list.ExpiresAt = 0;
  list.Items = {{.CveID = "CVE-1"}, {.CveID = ""}};
  const auto rows = ListSystemCveRows(list);
  ASSERT_EQ(rows.size(), 2u);
  // CreationTime is left unset and `now` is the real clock, so the expected age must not depend on
  // the day the test runs.
  EXPECT_EQ(rows[0], (tui::tablelist::Row{"4", "CVE-1", "Never expires", "106751 day ago"}));
  EXPECT_EQ(rows[1][1], "");
  EXPECT_TRUE(ListSystemCveRows(sdk::models::CVEAllowlist{}).empty());
}

TEST(CveAdd, FlagsStandInForTheFormWhenComplete) {
  EXPECT_TRUE(ValidateUpdate({.cve_id = "CVE-1"}).ok());
  EXPECT_TRUE(ValidateUpdate({.cve_id = "CVE-1", .is_expire = true, .expire_date = "2025/12/31"}).ok());
  EXPECT_FALSE(ValidateUpdate({.cve_id = ""}).ok());
  EXPECT_FALSE(ValidateUpdate({.cve_id = "CVE-1", .is_expire = true}).ok());
}

}  // namespace
}  // namespace skelda::cmd::cve
