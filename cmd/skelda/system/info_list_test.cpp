// createRows over the info records, the section layout of ListInfo and CreateSystemInfo.
#include <gtest/gtest.h>

#include <sstream>

#include "sdk/v2.0/models/codec.hpp"
#include "sdk/v2.0/user.hpp"
#include "cmd/skelda/system/info_view.hpp"
#include "cmd/skelda/system/info_rows.hpp"

namespace skelda::cmd::system {
namespace {

namespace models = sdk::models;

// Pins how info records become attribute/value rows, how the combined record is encoded and in
// which order its sections are printed. Most tests fill a model, pass it to createRows with a
// string stream and compare the rows, using Rows to write the expected ones and Only to pick rows
// by attribute name. The stream stands for the error output, so it matters only where a message is
// expected or must be absent.
std::vector<Row> Rows(std::initializer_list<std::pair<const char*, const char*>> cells) {
  std::vector<Row> rows;
  for (auto [a, v] : cells) rows.push_back({a, v});
  return rows;
}

// Keeps the order of `rows`, not that of `names`. An empty name selects the continuation rows of a
// list, whose first cell is blank.
std::vector<Row> Only(const std::vector<Row>& rows, std::initializer_list<std::string> names) {
  std::vector<Row> out;
  for (const auto& r : rows)
    for (const auto& n : names)
      if (r[0] == n) out.push_back(r);
  return out;
}

TEST(CreateRows, GeneralInfoAbsentFieldsAreNil) {
  models::GeneralInfo info;
  info.AuthMode = "db_auth";
  // Set to false on purpose: a present false must show as "false", unlike an absent field, which
  // shows as "<nil>".
  info.ReadOnly = false;
  std::ostringstream out;
  auto rows = createRows(info, out);
  ASSERT_EQ(rows.size(), 15u);  // one row per field, absent ones included
  EXPECT_EQ(rows[0], (Row{"AuthMode", "db_auth"}));
  EXPECT_EQ(rows[1], (Row{"AuthproxySettings", "<nil>"}));
  EXPECT_EQ(rows[5], (Row{"SkeldaVersion", "<nil>"}));
  EXPECT_EQ(rows[11], (Row{"ReadOnly", "false"}));
  EXPECT_EQ(rows[14], (Row{"SelfRegistration", "<nil>"}));
  // A valid record writes no message.
  EXPECT_EQ(out.str(), "");
}

TEST(CreateRows, AuthproxySettingsInlinedAfterAuthMode) {
  models::GeneralInfo info;
  info.AuthMode = "http_auth";
  info.AuthproxySettings = models::AuthproxySetting{.Endpoint = "https://auth.example.com",
                                                    .ServerCertificate = "",
                                                    .SkipSearch = true,
                                                    .TokenreivewEndpoint = "https://t.example.com",
                                                    .VerifyCert = false};
  std::ostringstream out;
  auto rows = createRows(&info, out);  // a pointer is followed
  // The 15 fields lose the single AuthproxySettings row and gain the five rows of the nested
  // record: 15 - 1 + 5 = 19.
  ASSERT_EQ(rows.size(), 19u);
  // Seven rows cover AuthMode, the five nested fields and BannerMessage, which proves that the
  // outer walk resumes after the nested one.
  std::vector<Row> head(rows.begin(), rows.begin() + 7);
  EXPECT_EQ(head, Rows({{"AuthMode", "http_auth"},
                        {"Endpoint", "https://auth.example.com"},
                        {"ServerCertificate", ""},
                        {"SkipSearch", "true"},
                        {"TokenreivewEndpoint", "https://t.example.com"},
                        {"VerifyCert", "false"},
                        {"BannerMessage", "<nil>"}}));
}

TEST(CreateRows, BannerMessage) {
  struct Case {
    const char* banner;
    const char* shown;
  } cases[] = {
      {R"({"message":"Maintenance at noon","type":"info"})", "Maintenance at noon"},
      {R"({"message":""})", ""},
      {R"({"type":"info"})", ""},  // an object without the key: empty message
      {"plain banner text", "plain banner text"},
      {R"("a JSON string")", R"("a JSON string")"},
      {R"({"message": 5})", R"({"message": 5})"},
      {R"({"message":"x"} trailing)", R"({"message":"x"} trailing)"},
      {"", ""},
  };
  // Only a complete JSON object is unpacked. A bare JSON string, a message that is not a string,
  // or text after the object leaves the banner as it was written.
  for (const auto& c : cases) {
    models::GeneralInfo info;
    info.BannerMessage = c.banner;
    std::ostringstream out;
    auto rows = Only(createRows(info, out), {"BannerMessage"});
    // Asserted before indexing, since `rows[0]` on an empty vector would be undefined behaviour.
    ASSERT_EQ(rows.size(), 1u) << c.banner;
    EXPECT_EQ(rows[0][1], c.shown) << c.banner;
  }
}

TEST(CreateRows, DateTimeWithMillisecondsAndOffset) {
  struct Case {
    const char* wire;
    const char* shown;
  } cases[] = {
      {"2024-05-01T12:30:00.123456Z", "2024-05-01T12:30:00.123Z"},
      {"2024-05-01T12:30:00+02:00", "2024-05-01T12:30:00.000+02:00"},
      {"2024-12-31T23:59:59.9999-05:30", "2024-12-31T23:59:59.999-05:30"},
  };
  // The fraction is cut or padded to three digits, not rounded: .9999 becomes .999, where rounding
  // would carry into the next year. The offset is kept instead of being converted to UTC.
  for (const auto& c : cases) {
    models::GeneralInfo info;
    info.CurrentTime = models::DateTime::Parse(c.wire);
    ASSERT_TRUE(info.CurrentTime) << c.wire;
    std::ostringstream out;
    auto rows = Only(createRows(info, out), {"CurrentTime"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], c.shown) << c.wire;
  }
}

TEST(CreateRows, StatisticsSizeFormatted) {
  models::Statistic s{.PrivateProjectCount = 2,
                      .PrivateRepoCount = 3,
                      .PublicProjectCount = 1,
                      .PublicRepoCount = 0,
                      .TotalProjectCount = 3,
                      .TotalRepoCount = 3,
                      .TotalStorageConsumption = 1536};
  std::ostringstream out;
  // 1536 / 1024 = 1.5, shown as "1.50KiB". AppendField picks this format by the field name, so the
  // counts stay plain decimals.
  EXPECT_EQ(createRows(s, out), Rows({{"PrivateProjectCount", "2"},
                                      {"PrivateRepoCount", "3"},
                                      {"PublicProjectCount", "1"},
                                      {"PublicRepoCount", "0"},
                                      {"TotalProjectCount", "3"},
                                      {"TotalRepoCount", "3"},
                                      {"TotalStorageConsumption", "1.50KiB"}}));
}

TEST(CreateRows, ListsOneRowPerElement) {
  CLIInfoView cli;
  cli.Username = "admin";
  cli.IsSysAdmin = true;
  cli.PreviouslyLoggedIn = {"admin@a", "dev@b", "x@c"};
  std::ostringstream out;
  // The three logins take three rows, and only the first carries the name. Empty strings still get
  // a row, as RegistryAddress shows.
  EXPECT_EQ(createRows(cli, out), Rows({{"Username", "admin"},
                                        {"RegistryAddress", ""},
                                        {"IsSysAdmin", "true"},
                                        {"PreviouslyLoggedIn", "admin@a"},
                                        {"", "dev@b"},
                                        {"", "x@c"},
                                        {"CLIVersion", ""},
                                        {"OSInfo", ""}}));
  // A list that is present but empty gives the loop in AppendField nothing to visit, so even the
  // attribute name disappears.
  cli.PreviouslyLoggedIn = models::List<std::string>::Empty();
  EXPECT_TRUE(Only(createRows(cli, out), {"PreviouslyLoggedIn", ""}).empty());  // no row at all
}

TEST(CreateRows, VolumesAreDecimal) {
  std::ostringstream out;
  // 1024 is not turned into a KiB text here, because Free and Total do not have the one field name
  // that triggers size formatting.
  EXPECT_EQ(createRows(Volumes{.Free = 1024, .Total = 0}, out), Rows({{"Free", "1024"}, {"Total", "0"}}));
}

TEST(CreateRows, NotARecord) {
  std::ostringstream out;
  // A string is not a model, so createRows takes its last branch, writes the message and returns
  // no rows.
  EXPECT_TRUE(createRows(std::string("text"), out).empty());
  const models::Statistic* none = nullptr;
  // A null pointer is caught before it is followed and gives the same message, which is why the
  // text below holds it twice.
  EXPECT_TRUE(createRows(none, out).empty());
  EXPECT_EQ(out.str(),
            "Error: Expected a struct or pointer to a struct\nError: Expected a struct or pointer to a struct\n");
}

TEST(CreateSystemInfo, FirstVolumeAndJsonShape) {
  models::SystemInfo volumes;
  volumes.Storage = {models::Storage{.Free = 10, .Total = 20}, models::Storage{.Free = 1, .Total = 2}};
  // Two volumes go in, and the values expected below are those of the first, neither the second's
  // nor a sum.
  auto info = CreateSystemInfo({}, {}, volumes, {});
  EXPECT_EQ(info.VolumeInfo.Free, 10u);
  EXPECT_EQ(info.VolumeInfo.Total, 20u);

  auto empty = CreateSystemInfo({}, {}, {}, {});
  auto j = models::Encode(empty);
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  // The keys must come out in this order; sorting them by name would put cli_info first.
  EXPECT_EQ(keys, (std::vector<std::string>{"statistics", "system_info", "storage", "cli_info"}));
  // Zero sizes are left out of the storage object, whereas cli_info below keeps its empty and
  // false values. Its login list is null because it was never filled.
  EXPECT_EQ(j["storage"].dump(), "{}");
  EXPECT_EQ(j["cli_info"].dump(),
            R"({"username":"","registry_address":"","is_sys_admin":false,"previously_logged_in":null,)"
            R"("cli_version":"","os":""})");
}

TEST(ListInfo, FourSectionsInOrder) {
  std::ostringstream out;
  IOStreams io;
  io.out = &out;
  ASSERT_TRUE(ListInfo(io, CreateSystemInfo({}, {}, {}, {})).ok());
  const std::string s = out.str();
  size_t pos = 0;
  for (const char* title : {"\n  System Info:\n", "\n  Statistics:\n", "\n  Storage:\n", "\n  Skelda CLI Info:\n"}) {
    size_t at = s.find(title, pos);
    ASSERT_NE(at, std::string::npos) << title;
    pos = at + 1;
  }
  EXPECT_EQ(s.rfind("\n  System Info:\n", 0), 0u);
  EXPECT_NE(s.find("Attribute"), std::string::npos);
  EXPECT_NE(s.find("AuthproxySettings"), std::string::npos);
}

}  // namespace
}  // namespace skelda::cmd::system
