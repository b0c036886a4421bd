// Tests of the administration views' pieces: form checks, credentials, table cells and the
// scanner metadata tables.
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "cmd/skelda/instance/create_view.hpp"
#include "cmd/skelda/instance/list_view.hpp"
#include "cmd/skelda/scanner/create_view.hpp"
#include "cmd/skelda/scanner/metadata_view.hpp"
#include "cmd/skelda/user/create_view.hpp"
#include "cmd/skelda/webhook/webhook.hpp"

namespace skelda::cmd {
namespace {

// Checks the small functions behind the user, scanner, webhook and instance views by calling them
// with literal values. Message turns a Status into its error text, or an empty string on success,
// so one string comparison covers accepted and rejected input alike. The tests share no data, but
// the instance test changes the time zone of the whole process and restores it before its
// remaining checks.
std::string Message(const Status& s) { return s.ok() ? "" : s.error().Text(); }

// Each row holds a check, an input and the expected text. Blank input must give the emptiness
// message and not the format one, which fixes the order of the rules inside a check.
TEST(UserCreateForm, FieldChecksFirstFailingRuleWins) {
  struct Case {
    Status (*check)(const std::string&);
    std::string value;
    std::string want;  // empty: accepted
  };
  const Case cases[] = {
      {user::ValidateCreateUsername, "  ", "user name cannot be empty"},
      {user::ValidateCreateUsername, "a,b", "username cannot contain special characters"},
      {user::ValidateCreateUsername, "carol", ""},
      {user::ValidateCreateEmail, " ", "email cannot be empty or only spaces"},
      {user::ValidateCreateEmail, "carol@", "please enter correct email format"},
      {user::ValidateCreateEmail, "carol@x.io", ""},
      {user::ValidateCreateRealname, "", "real name cannot be empty"},
      {user::ValidateCreateRealname, "Carol", "please enter correct first and last name format, like `Orla Venn`"},
      {user::ValidateCreateRealname, "Carol King", ""},
      {user::ValidateCreatePassword, "   ", "password cannot be empty or only spaces"},
      {user::ValidateCreatePassword, "Carol12345", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Message(c.check(c.value)), c.want) << c.value;
  // Only the rejection is asserted, because the form passes on the wording of
  // cmd::ValidatePassword.
  EXPECT_FALSE(user::ValidateCreatePassword("short").ok());
}

TEST(ScannerForms, CredentialOfEachApproach) {
  // The fourth argument has no effect for Basic; the other approaches take their credential from
  // it.
  EXPECT_EQ(scanner::BuildCredential("Basic", "u", "p", "ignored"), "u:p");
  EXPECT_EQ(scanner::BuildCredential("Bearer", "", "", "t"), "Bearer: t");
  EXPECT_EQ(scanner::BuildCredential("X-ScannerAdapter-API-Key", "", "", "k"), "APIKey: k");
  EXPECT_EQ(scanner::BuildCredential("None", "", "", "as-is"), "as-is");
  EXPECT_EQ(Message(scanner::ValidateNotEmpty("")), "input cannot be empty");
  // A single space passes this check, unlike the URL check below, which rejects blanks.
  EXPECT_EQ(Message(scanner::ValidateNotEmpty(" ")), "");
  EXPECT_EQ(Message(scanner::ValidateScannerURL("  ")), "server cannot be empty or only spaces");
  EXPECT_EQ(Message(scanner::ValidateScannerURL("adapter.example.com:8080")), "");
}

TEST(ScannerMetadata, ShorterMimeListLeavesItsCellsEmpty) {
  sdk::models::ScannerAdapterMetadata m;
  m.ScannerInfo = {.Name = "Trivy", .Vendor = "Aqua", .Version = "1"};
  // Two consumed types against one produced type make the lists uneven, so the second row has no
  // produced type to show.
  m.Capabilities = {{.ConsumesMimeTypes = {"in/a", "in/b"}, .ProducesMimeTypes = {"out/x"}}};
  m.Properties = {{"k", "v"}};
  const std::string text = scanner::ScannerMetadataText(m);
  EXPECT_EQ(text.find("[Scanner Info]\n"), 0u);
  ASSERT_NE(text.find("Capability #1 - Consumes"), std::string::npos);
  // The second row holds the second consumed type and an empty produced cell.
  auto second = text.find("in/b");
  ASSERT_NE(second, std::string::npos);
  // Cuts the text from the second consumed type to the end of its line. If no newline followed,
  // the count would be huge and substr would stop at the end of the text.
  const std::string row = text.substr(second, text.find('\n', second) - second);
  EXPECT_EQ(row.find("out/"), std::string::npos) << row;
  EXPECT_LT(text.find("[Capabilities]"), text.find("[Properties]"));
}

TEST(WebhookViews, TableCellsAndChecks) {
  sdk::models::WebhookPolicy with_target;
  with_target.ID = 5;
  with_target.Name = "w";
  with_target.Enabled = true;
  with_target.Targets = {{.Address = "https://h", .Type = "slack"}};
  // Only the name is set, so this policy shows the cells of a disabled webhook without targets.
  sdk::models::WebhookPolicy bare;
  bare.Name = "bare";
  auto rows = webhook::ListWebhookRows({with_target, bare});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "5");
  EXPECT_EQ(rows[0][2], "True");
  EXPECT_EQ(rows[0][3], "https://h");
  EXPECT_EQ(rows[0][5], "--");  // no payload format
  EXPECT_EQ(rows[1][2], "False");
  EXPECT_EQ(rows[1][3], "");
  EXPECT_EQ(Message(webhook::EmptyStringValidator("Webhook Name")("")), "Webhook Name cannot be empty");
  ASSERT_EQ(webhook::EventTypes().size(), 10u);
  EXPECT_EQ(webhook::EventTypes()[7].second, "SCANNING_COMPLETED");
}

TEST(InstanceViews, SetupTimestampIsLocalTimeAndFormChecks) {
  const char* old = std::getenv("TZ");
  // The value is copied because setenv may invalidate the pointer from getenv. Afterwards `old`
  // serves only to tell whether the variable was set.
  std::string saved = old ? old : "";
  setenv("TZ", "UTC", 1);
  // Makes the C library read the changed TZ before the conversions below.
  tzset();
  EXPECT_EQ(instance::FormatSetupTimestamp(0), "1970-01-01 00:00:00");
  // 19787 full days lead to 2024-03-05 and take 1709596800 seconds; the remaining 34029 seconds
  // are 9 h 27 min 9 s.
  EXPECT_EQ(instance::FormatSetupTimestamp(1709630829), "2024-03-05 09:27:09");
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  // Applies the restored zone, so that later tests in this process don't run in UTC.
  tzset();
  EXPECT_EQ(Message(instance::ValidateInstanceName("")), "name cannot be empty");
  EXPECT_EQ(Message(instance::ValidateInstanceUsername(" ")), "username cannot be empty or only spaces");
  EXPECT_EQ(Message(instance::ValidateInstanceUsername("a#b")), "please enter correct username format");
  EXPECT_EQ(Message(instance::ValidateInstanceToken("")), "token cannot be empty");
}

}  // namespace
}  // namespace skelda::cmd
