// Tests of the values the allowlist commands read before any request: expiry dates and CVE ID
// lists.
#include <gtest/gtest.h>

#include "cmd/skelda/cve/cve.hpp"

namespace skelda::cmd {
namespace {

TEST(ParseExpireDate, BothSeparatorsGiveMidnightUtc) {
  const std::pair<const char*, int64_t> cases[] = {
      {"2025/12/31", 1767139200}, {"2025-12-31", 1767139200}, {"1970/01/01", 0},          {"1969/12/31", -86400},
      {"2024/02/29", 1709164800}, {"2000-02-29", 951782400},  {"2030/12/31", 1924905600},
  };
  for (const auto& [text, want] : cases) {
    auto got = cve::ParseExpireDate(text);
    ASSERT_TRUE(got.ok()) << text << ": " << got.error().Text();
    EXPECT_EQ(*got, want) << text;
  }
}

TEST(ParseExpireDate, RefusesOtherShapesAndDatesThatDoNotExist) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "use YYYY/MM/DD"},
      {"2025/1/02", "use YYYY/MM/DD"},
      {"25/12/31", "use YYYY/MM/DD"},
      {"2025/12-31", "use YYYY/MM/DD"},
      {"2025.12.31", "use YYYY/MM/DD"},
      {" 2025/12/31", "use YYYY/MM/DD"},
      {"2025/12/31 ", "use YYYY/MM/DD"},
      {"12/31/2025", "use YYYY/MM/DD"},
      {"2025/00/10", "month out of range"},
      {"2025/13/01", "month out of range"},
      {"2023/02/29", "day out of range"},
      {"1900/02/29", "day out of range"},
      {"2025/04/31", "day out of range"},
      {"2025/01/00", "day out of range"},
  };
  for (const auto& [text, part] : cases) {
    auto got = cve::ParseExpireDate(text);
    ASSERT_FALSE(got.ok()) << text;
    EXPECT_NE(got.error().Text().find(part), std::string::npos) << text << ": " << got.error().Text();
    EXPECT_NE(got.error().Text().find(std::string("\"") + text + "\""), std::string::npos) << got.error().Text();
  }
}

TEST(CveItems, OneTrimmedItemPerPieceEmptyOnesKept) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"CVE-1", {"CVE-1"}},
      {"CVE-1, CVE-2", {"CVE-1", "CVE-2"}},
      {" CVE-1 ,\tCVE-2 ,", {"CVE-1", "CVE-2", ""}},
      {",", {"", ""}},
      {"", {""}},
  };
  for (const auto& [text, want] : cases) {
    std::vector<std::string> got;
    for (const auto& item : cve::CveItems(text)) got.push_back(item.CveID);
    EXPECT_EQ(got, want) << text;
  }
}

}  // namespace
}  // namespace skelda::cmd
