// Tests of the item-path walk, and of context changes keeping what another process wrote.
#include "cmd/skelda/context/items.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "cmd/skelda/context/context.hpp"
#include "core/testing/scoped_env.hpp"
#include "core/testing/temp_dir.hpp"
#include "store/encryption.hpp"

namespace skelda::cmd::context {
namespace {

using store::Credential;
using store::SkeldaConfig;

// Three credentials whose order the tests rely on: "dev" is at index 0, the current "admin" at
// index 1, and index 2 has the same name as index 1 except for a capital letter. The passwords are
// plain marker texts that these tests never decrypt.
SkeldaConfig Fixture() {
  SkeldaConfig c;
  c.current_credential_name = "admin@https-a-example";
  c.credentials = {{"dev@https-b-example", "dev", "enc-dev", "https://b.example"},
                   {"admin@https-a-example", "admin", "enc-admin", "https://a.example"},
                   {"Admin@https-a-example", "other", "enc-other", "https://other"}};
  return c;
}

// `error` decides how `want` is read: as the full error text when set, otherwise as the text
// reached or, for a credential, its name in angle brackets. `canonical` is compared only on
// success.
struct GetCase {
  std::string path;
  std::string name;  // --name
  std::string want;  // the text reached, "<credential NAME>", or the error
  std::string canonical;
  bool error = false;
};

TEST(ItemPathTest, GetWalksCaseInsensitivelyAndCollectsCanonicalNames) {
  const GetCase cases[] = {
      {"CREDENTIALS.USERNAME", "", "admin", "Credentials.Username"},
      {"credentials.serverADDRESS", "", "https://a.example", "Credentials.ServerAddress"},
      {"credentials.username", "DEV@HTTPS-B-EXAMPLE", "dev", "Credentials.Username"},
      // Names compare without case: the first of two that differ only in case wins.
      {"credentials.username", "admin@HTTPS-A-EXAMPLE", "admin", "Credentials.Username"},
      {"currentcredentialname", "", "admin@https-a-example", "CurrentCredentialName"},
      {"credentials", "", "<credential admin@https-a-example>", "Credentials"},
      {"current-credential-name", "", "config item 'current-credential-name' does not exist", "", true},
      {"credentials.username.first", "", "cannot traverse non-struct for key 'first'", "", true},
      {"credentials.nope", "", "config item 'nope' does not exist", "", true},
      {"credentials.", "", "config item '' does not exist", "", true},
      {"", "", "config item '' does not exist", "", true},
      {"credentials.name", "ghost", "no matching credential found for 'ghost'", "", true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.path + " --name " + tc.name);
    // Each case starts with an empty `canonical`, because the walk appends to it and never clears
    // it.
    SkeldaConfig config = Fixture();
    std::vector<std::string> canonical;
    auto v = GetValueFromConfig(config, SplitItemPath(tc.path), tc.name, &canonical);
    if (tc.error) {
      ASSERT_FALSE(v.ok());
      EXPECT_EQ(v.error().Text(), tc.want);
      // The collected names are not compared after a failure, although there may be some:
      // "credentials.nope" leaves "Credentials" behind.
      continue;
    }
    ASSERT_TRUE(v.ok()) << v.error().Text();
    EXPECT_EQ(JoinItemPath(canonical), tc.canonical);
    if (auto* s = std::get_if<std::string*>(&*v)) {
      EXPECT_EQ(**s, tc.want);
    } else {
      // Whatever is not a text must be a credential. Reaching the list or the configuration record
      // would give null here and fail the test.
      auto* c = std::get_if<Credential*>(&*v);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ("<credential " + (*c)->name + ">", tc.want);
    }
  }
}

// With neither a name nor a current credential the lookup searches for "". No credential in the
// fixture has an empty name, so the error quotes an empty text instead of picking some entry.
TEST(ItemPathTest, NoCurrentCredentialIsNamedInTheError) {
  SkeldaConfig config = Fixture();
  config.current_credential_name.clear();
  std::vector<std::string> canonical;
  auto v = GetValueFromConfig(config, {"credentials", "name"}, "", &canonical);
  ASSERT_FALSE(v.ok());
  EXPECT_EQ(v.error().Text(), "no matching credential found for ''");
}

TEST(ItemPathTest, SetAndDeleteChangeExactlyTheAddressedField) {
  struct Case {
    std::string path, name;
    bool del;
    std::string error;  // empty: success
  };
  // An empty name addresses the current credential (index 1), the "dev" name index 0. The failing
  // rows cover a segment below a text, an unknown field and an unknown credential, with the
  // "segment" wording that set and delete share.
  const Case cases[] = {
      {"Credentials.Password", "", false, ""},
      {"credentials.name", "dev@https-b-example", false, ""},
      {"CurrentCredentialName", "", false, ""},
      {"credentials.password", "", true, ""},
      {"credentials.username.x", "", false, "cannot traverse non-struct for segment 'x'"},
      {"credentials.username.x", "", true, "cannot traverse non-struct for segment 'x'"},
      {"credentials.token", "", false, "config item 'token' does not exist"},
      {"credentials.name", "ghost", true, "no matching credential found for 'ghost'"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.path + (tc.del ? " (delete)" : " (set)"));
    SkeldaConfig config = Fixture();
    std::vector<std::string> canonical;
    auto segments = SplitItemPath(tc.path);
    Status st = tc.del ? DeleteValueInConfig(config, segments, tc.name, &canonical)
                       : SetValueInConfig(config, segments, tc.name, "new", &canonical);
    if (!tc.error.empty()) {
      ASSERT_FALSE(st.ok());
      EXPECT_EQ(st.error().Text(), tc.error);
      continue;
    }
    ASSERT_TRUE(st.ok()) << st.error().Text();
    // Exactly one text of the record changed, to the new value.
    SkeldaConfig before = Fixture();
    // Pairs of place and new text, the place being "current" or a credential's index. Both records
    // hold three credentials here, since set and delete on these paths never add or remove one.
    std::vector<std::pair<std::string, std::string>> changed;
    if (before.current_credential_name != config.current_credential_name)
      changed.emplace_back("current", config.current_credential_name);
    for (size_t i = 0; i < before.credentials.size(); ++i) {
      const Credential &b = before.credentials[i], &a = config.credentials[i];
      // The std::pair written out in the first entry gives the list its element type; the bare
      // braces after it depend on that.
      for (auto [bv, av] : {std::pair{b.name, a.name},
                            {b.username, a.username},
                            {b.password, a.password},
                            {b.server_address, a.server_address}})
        if (bv != av) changed.emplace_back(std::to_string(i), av);
    }
    // A count of one shows both that the write happened and that nothing else was touched. No text
    // in the fixture is "" or "new", so a write cannot go unnoticed.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].second, tc.del ? "" : "new");
    // The place follows from the case: the top-level field is "current", an empty name means index
    // 1, and the only name given in a successful case belongs to index 0.
    EXPECT_EQ(changed[0].first, tc.path == "CurrentCredentialName" ? "current" : tc.name.empty() ? "1" : "0");
  }
}

TEST(ItemPathTest, BareCredentialsPathChangesNothingAndListFieldCannotTakeText) {
  SkeldaConfig config = Fixture();
  std::vector<std::string> canonical;
  // The only segment is used up in choosing the credential, so the set has nothing left to follow
  // and succeeds without a write. "Credentials" is still collected, as the choice itself adds it.
  ASSERT_TRUE(SetValueInConfig(config, {"credentials"}, "", "x", &canonical).ok());
  EXPECT_EQ(JoinItemPath(canonical), "Credentials");
  EXPECT_EQ(config.credentials[1].name, "admin@https-a-example");
  // Below the record, the credential list is a field but not a text.
  canonical.clear();
  // Starting from the record skips the choice of a credential, so the same word now reaches the
  // list field, which cannot take text. The error keeps the capitals that were typed.
  Status st = SetNestedValue(&config, {"CREDENTIALS"}, "x", &canonical);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(), "cannot set field 'CREDENTIALS'");
  canonical.clear();
  // The first segment reaches the list, and a list is no record, so the walk stops at 'name' even
  // though credentials do have that field.
  auto below = GetNestedValue(&config, {"credentials", "name"}, &canonical);
  ASSERT_FALSE(below.ok());
  EXPECT_EQ(below.error().Text(), "cannot traverse non-struct for key 'name'");
}

TEST(ItemPathTest, PasswordDetectionAndCaseFolding) {
  EXPECT_TRUE(IsCredentialsPassword({"Credentials", "Password"}));
  // Only the last two names count; what comes before them does not matter.
  EXPECT_TRUE(IsCredentialsPassword({"x", "credentials", "PASSWORD"}));
  EXPECT_FALSE(IsCredentialsPassword({"Password"}));
  EXPECT_FALSE(IsCredentialsPassword({"Credentials", "Username"}));
  EXPECT_FALSE(IsCredentialsPassword({"Credentials"}));
  EXPECT_TRUE(EqualFold("ÄDMIN@x", "ädmin@X"));
  // This pair and the next cover both ways for one text to be a prefix of the other: here the
  // second is longer, there the first.
  EXPECT_FALSE(EqualFold("admin", "admin2"));
  EXPECT_FALSE(EqualFold("admin", "adm"));
  // Neither byte is valid UTF-8, so each stands for its own value, and the two differ.
  EXPECT_FALSE(EqualFold("\xff", "\xfe"));
}

// The context commands change the file's latest record: a credential that another process
// added after this one loaded the configuration survives a switch, an update and a delete. The
// commands work on the stores their context carries, not on the process's.
TEST(ContextCommandsTest, ChangesKeepCredentialsAddedByAnotherProcess) {
  testing::TempDir dir;
  testing::ScopedEnv env;
  env.Set("HOME", dir.path())
      .Set("XDG_CONFIG_HOME", std::nullopt)
      .Set("XDG_DATA_HOME", std::nullopt)
      .Set("SKELDA_CLI_CONFIG", dir / "config.yaml");
  testing::WriteFile(dir / "config.yaml",
                            "credentials:\n  - name: a\n    username: ua\n    password: pa\n    serveraddress: sa\n"
                            "current-credential-name: a\nextra: kept\n");
  store::ConfigStore config(SystemEnv());
  ASSERT_TRUE(config.Init("", false).ok());
  ASSERT_TRUE(store::AddCredentialsToConfigFile({"b", "ub", "pb", "sb"}, dir / "config.yaml").ok());

  std::ostringstream out;
  IOStreams io;
  io.out = &out;
  LazyClient client([] { return Result<ClientPtr>(Error("no client here")); });
  store::FileKeyring secrets(dir / "keys");
  cmd::CommandEnv ctx{io, "", client, config, secrets};
  ASSERT_TRUE(RunSwitchContext(ctx, {{"b"}}).ok());
  ASSERT_TRUE(RunDeleteItem(ctx, DeleteOptions{"A", false, {"credentials.serveraddress"}}).ok());
  ASSERT_TRUE(RunUpdateItem(ctx, ItemOptions{"", {"credentials.username", "ub2"}}).ok());
  ASSERT_TRUE(RunUpdateItem(ctx, ItemOptions{"a", {"credentials.password", "s3cret"}}).ok());
  auto current = config.Current();
  ASSERT_TRUE(current.ok());
  EXPECT_EQ(current->current_credential_name, "b");
  ASSERT_EQ(current->credentials.size(), 2u);
  EXPECT_EQ(current->credentials[0].server_address, "");
  EXPECT_EQ(current->credentials[1].username, "ub2");
  // The password is stored encrypted under the key of the context's secret store.
  auto key = store::GetEncryptionKey(secrets);
  ASSERT_TRUE(key.ok());
  auto plain = store::Decrypt(*key, current->credentials[0].password);
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(*plain, "s3cret");
  auto file = store::internal::DecodeConfigText(testing::ReadFile(dir / "config.yaml"));
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file->credentials.size(), 2u);
  EXPECT_NE(testing::ReadFile(dir / "config.yaml").find("extra: kept"), std::string::npos);
  // A switch refused by the latest record writes nothing.
  Status st = RunSwitchContext(ctx, {{"nobody"}});
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(), "context doesn't exist");
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace skelda::cmd::context
