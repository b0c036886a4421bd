// Tests of the registry views' pieces: provider options, form checks, table cells.
#include <chrono>

#include <gtest/gtest.h>

#include "cmd/skelda/registry/create_view.hpp"
#include "cmd/skelda/registry/list_view.hpp"
#include "cmd/skelda/registry/update_view.hpp"
#include "cmd/skelda/registry/details_view.hpp"

namespace skelda::cmd::registry {
namespace {

// Checks the form validators, provider options and table rows on fixed values, with no server and
// no terminal. Message maps success to "", so accepted and refused input can be compared in one
// way, and Make fills three fields and leaves the rest at their defaults. Validator messages are
// compared in full, so rewording one means changing it here too.
std::string Message(const Status& s) { return s.ok() ? "" : s.error().Text(); }

sdk::models::Registry Make(std::string name, std::string type, std::string url) {
  sdk::models::Registry r;
  r.Name = std::move(name);
  r.Type = std::move(type);
  r.URL = std::move(url);
  return r;
}

TEST(RegistryCreateForm, ProviderOptionsNumberNamesInServerOrder) {
  auto options = ProviderOptions({"quay", "docker-hub", "aws-ecr"});
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options[0].id, "0");
  EXPECT_EQ(options[0].name, "quay");
  EXPECT_EQ(options[2].id, "2");
  EXPECT_EQ(options[2].name, "aws-ecr");
  EXPECT_TRUE(ProviderOptions({}).empty());
}

TEST(RegistryCreateForm, FieldChecks) {
  struct Case {
    const char* field;
    std::string value;
    std::string want;  // empty: accepted
  };
  // Blank input and malformed input are separate cases because they give different messages. The
  // name of 65 letters holds no odd character, so its length is what makes it fail.
  const Case cases[] = {
      {"provider", "", "registry provider cannot be empty"},
      {"provider", "quay", ""},
      {"name", "", "name cannot be empty or only spaces"},
      {"name", "   ", "name cannot be empty or only spaces"},
      {"name", "my-hub.1", ""},
      {"name", "-hub", "please enter the correct name format"},
      {"name", "has space", "please enter the correct name format"},
      {"name", std::string(65, 'a'), "please enter the correct name format"},
      {"url", "", "url cannot be empty or only spaces"},
      {"url", " \t", "url cannot be empty or only spaces"},
      {"url", "hub.docker.com", ""},  // completed with https://
      {"url", "http://10.0.0.1:5000/", ""},
      {"url", "https://host:port", "please enter the correct url format"},
      {"url", "https://bad%zzescape/x%zz", "please enter the correct url format"},
      {"url", "https://a b", "please enter the correct url format"},
  };
  for (const auto& c : cases) {
    // Made a std::string because == on two char pointers would compare addresses, not text.
    std::string field = c.field;
    // Any field other than "provider" and "name" goes to the URL check, so a misspelt field in the
    // table would test the wrong validator.
    Status s = field == "provider" ? ValidateProvider(c.value)
               : field == "name"   ? ValidateCreateName(c.value)
                                   : ValidateCreateURL(c.value);
    EXPECT_EQ(Message(s), c.want) << c.field << " " << c.value;
  }
}

// The form has to return an error here instead of waiting for input. The text is searched for the
// flag names only, so the rest of the message may change.
TEST(RegistryCreateForm, WithoutTerminalFailsNamingTheFlags) {
  IOStreams io;  // no terminal
  CreateView view;
  Status s = CreateRegistryView(io, view, {"quay"});
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().Text().find("--name, --type and --url"), std::string::npos) << s.error().Text();
}

// Shows the contrast with the create form: "not a url" and a name of one space are both accepted.
TEST(RegistryUpdateForm, ChecksAreOnlyEmptiness) {
  auto r = Make("n", "quay", "not a url");
  EXPECT_EQ(Message(ValidateUpdate(r)), "");
  r.Name = " ";  // no trimming
  EXPECT_EQ(Message(ValidateUpdate(r)), "");
  // Type and URL are both empty, and the provider's message is expected, which fixes the order of
  // the two checks.
  EXPECT_EQ(Message(ValidateUpdate(Make("n", "", ""))), "provider cannot be empty");
  EXPECT_EQ(Message(ValidateUpdate(Make("", "t", "u"))), "name cannot be empty");
  EXPECT_EQ(Message(ValidateUpdate(Make("n", "t", ""))), "url cannot be empty");
}

TEST(RegistryTables, RowsFollowTheColumns) {
  using namespace std::chrono;
  // A fixed noon on 1 May 2024 keeps the ages stable: the record is created at 10:00, hence "2
  // hour ago" in both tables.
  const auto now = sys_days{2024y / 5 / 1} + 12h;
  auto r = Make("hub", "docker-hub", "https://hub.docker.com");
  r.Description = "mirror";
  r.ID = 3;
  r.Status = "healthy";
  // The difference is counted in hours, so it is converted to microseconds for DateTime.
  r.CreationTime = sdk::models::DateTime(time_point_cast<microseconds>(now - 2h));

  // The same record twice shows that each input gives a row, without merging equal ones.
  auto rows = ListRegistryRows({r, r}, now);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (tui::tablelist::Row{"3", "hub", "healthy", "https://hub.docker.com", "docker-hub", "2 hour ago"}));

  // The details row has the list row's six cells with the description added at the end.
  EXPECT_EQ(ViewRegistryRow(r, now),
            (tui::tablelist::Row{"3", "hub", "healthy", "https://hub.docker.com", "docker-hub", "2 hour ago", "mirror"}));
}

}  // namespace
}  // namespace skelda::cmd::registry
