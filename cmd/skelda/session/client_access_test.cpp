// Building the API client from the login a command uses: the environment's, a credential named by
// --context or SKELDA_CONTEXT, or the current one; its password decrypted as basic auth; built
// once per factory and shared. Everything comes from the arguments: the process's environment is
// poisoned to show it is never read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "cmd/skelda/session/client.hpp"
#include "cmd/skelda/run/context.hpp"
#include "core/env.hpp"
#include "core/testing/temp_dir.hpp"
#include "sdk/v2.0/client/testing/test_server.hpp"
#include "sdk/v2.0/user.hpp"
#include "store/config.hpp"
#include "store/encryption.hpp"
#include "store/keyring.hpp"

namespace skelda::cmd {
namespace {

using sdk::client::testing::TestServer;

// A secret store that counts the calls it gets.
class CountingKeyring : public store::KeyringProvider {
 public:
  explicit CountingKeyring(store::KeyringProvider& inner) : inner_(inner) {}
  Status Delete(std::string_view s, std::string_view u) override { return ++calls, inner_.Delete(s, u); }
  Result<std::string> Get(std::string_view s, std::string_view u) override { return ++calls, inner_.Get(s, u); }
  Status Set(std::string_view s, std::string_view u, std::string_view v) override {
    return ++calls, inner_.Set(s, u, v);
  }
  int calls = 0;

 private:
  store::KeyringProvider& inner_;
};

class BuildClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read from the process, these would send every request elsewhere.
    setenv("SKELDA_SERVER", "http://127.0.0.1:1", 1);
    setenv("SKELDA_USERNAME", "intruder", 1);
    setenv("SKELDA_PASSWORD", "intruder", 1);
    setenv("SKELDA_CONTEXT", "intruder", 1);
    env_.Set("HOME", dir_.path()).Set(store::kEncryptionKeyEnvVar, store::Base64Encode(std::string(32, 'k')));
    ASSERT_TRUE(config_.Init(dir_ / "config.yaml", true).ok());
    auto key = store::GetEncryptionKey(keyring_);
    ASSERT_TRUE(key) << key.error().Text();
    auto admin = store::Encrypt(*key, "s3cret pw");
    auto other = store::Encrypt(*key, "other pw");
    store::SkeldaConfig record;
    record.current_credential_name = "admin@local";
    record.credentials = {
        {"admin@local", "admin", *admin, server_.Url()},
        {"other@local", "other", *other, server_.Url()},
        {"broken", "admin", "bm90IGEgY2lwaGVydGV4dCBhdCBhbGwgcmVhbGx5", server_.Url()},
    };
    ASSERT_TRUE(config_.Update(record).ok());
  }
  void TearDown() override {
    for (const char* v : {"SKELDA_SERVER", "SKELDA_USERNAME", "SKELDA_PASSWORD", "SKELDA_CONTEXT"}) unsetenv(v);
  }

  // The Authorization header the client sends, or the error of building it.
  std::string AuthOf(const Env& env, const std::string& context_flag) {
    auto client = BuildClient(env, config_, secrets_, context_flag);
    if (!client) return "error: " + client.error().Text();
    auto user = sdk::client::GetCurrentUserInfo(**client);
    if (!user) return "request failed: " + user.error().Text();
    return server_.Last().Header("Authorization");
  }

  static std::string Basic(const std::string& user, const std::string& password) {
    return "Basic " + store::Base64Encode(user + ":" + password);
  }

  testing::TempDir dir_;
  TestServer server_{[](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"username":"admin"})", "application/json");
  }};
  MapEnv env_;
  store::ConfigStore config_{env_};
  store::EnvironmentKeyring keyring_{store::kEncryptionKeyEnvVar, env_};
  CountingKeyring secrets_{keyring_};
};

TEST_F(BuildClientTest, ChoosesTheLoginInOrder) {
  MapEnv with_context = env_;
  with_context.Set("SKELDA_CONTEXT", "other@local");
  MapEnv with_login = env_;
  with_login.Set("SKELDA_SERVER", server_.Url()).Set("SKELDA_USERNAME", "robot").Set("SKELDA_PASSWORD", "robot pw");
  MapEnv login_and_context = with_login;
  login_and_context.Set("SKELDA_CONTEXT", "other@local");
  // Part of an environment login: never the stored login instead.
  MapEnv server_only = env_;
  server_only.Set("SKELDA_SERVER", server_.Url());
  MapEnv no_server = env_;
  no_server.Set("SKELDA_USERNAME", "robot").Set("SKELDA_PASSWORD", "robot pw");
  MapEnv password_only = env_;
  password_only.Set("SKELDA_PASSWORD_FILE", "/nonexistent");
  const struct {
    const char* what;
    const MapEnv& env;
    std::string flag;
    std::string want;
  } cases[] = {
      {"the current credential", env_, "", Basic("admin", "s3cret pw")},
      {"--context", env_, "other@local", Basic("other", "other pw")},
      {"SKELDA_CONTEXT", with_context, "", Basic("other", "other pw")},
      {"--context wins over SKELDA_CONTEXT", with_context, "admin@local", Basic("admin", "s3cret pw")},
      {"the environment's login", with_login, "", Basic("robot", "robot pw")},
      {"two logins named", with_login, "other@local",
       "error: --context cannot be used together with SKELDA_SERVER and SKELDA_USERNAME"},
      {"two logins named", login_and_context, "",
       "error: SKELDA_CONTEXT cannot be used together with SKELDA_SERVER and SKELDA_USERNAME"},
      {"an unknown context", env_, "nobody", "error: context \"nobody\" not found"},
      {"SKELDA_SERVER alone", server_only, "",
       "error: SKELDA_SERVER is set but SKELDA_USERNAME is not: a login from the environment needs SKELDA_SERVER, "
       "SKELDA_USERNAME and SKELDA_PASSWORD (or SKELDA_PASSWORD_FILE); unset SKELDA_SERVER to use a stored login"},
      {"no SKELDA_SERVER", no_server, "other@local",
       "error: SKELDA_USERNAME is set but SKELDA_SERVER is not: a login from the environment needs SKELDA_SERVER, "
       "SKELDA_USERNAME and SKELDA_PASSWORD (or SKELDA_PASSWORD_FILE); unset SKELDA_USERNAME to use a stored login"},
      {"a password file alone", password_only, "",
       "error: SKELDA_PASSWORD_FILE is set but SKELDA_SERVER and SKELDA_USERNAME are not: a login from the "
       "environment needs SKELDA_SERVER, SKELDA_USERNAME and SKELDA_PASSWORD (or SKELDA_PASSWORD_FILE); unset "
       "SKELDA_PASSWORD_FILE to use a stored login"},
  };
  for (const auto& c : cases) EXPECT_EQ(AuthOf(c.env, c.flag), c.want) << c.what;
}

TEST_F(BuildClientTest, AnEnvironmentLoginAsksNoSecretStore) {
  MapEnv with_login = env_;
  with_login.Set("SKELDA_SERVER", server_.Url()).Set("SKELDA_USERNAME", "robot").Set("SKELDA_PASSWORD", "pw");
  secrets_.calls = 0;
  EXPECT_EQ(AuthOf(with_login, ""), Basic("robot", "pw"));
  EXPECT_EQ(secrets_.calls, 0);
}

TEST_F(BuildClientTest, StoredLoginFailures) {
  auto broken = BuildClient(env_, config_, secrets_, "broken");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().Text().rfind("failed to decrypt password: ", 0), 0u) << broken.error().Text();

  store::ConfigStore fresh(env_);  // never initialised
  auto none = BuildClient(env_, fresh, secrets_, "");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().Text(), "failed to get current credential name: configuration is not yet initialized");

  ASSERT_TRUE(config_
                  .UpdateWith([](store::SkeldaConfig& c) {
                    c.current_credential_name.clear();
                    return Ok();
                  })
                  .ok());
  auto unset = BuildClient(env_, config_, secrets_, "");
  ASSERT_FALSE(unset);
  EXPECT_EQ(unset.error().Text(), "current-credential-name is not set in config file");
}

// The factory's client: built once, on the first request, from the --context the pre-run step
// recorded after the factory was made; concurrent first uses share it.
TEST_F(BuildClientTest, FactoryBuildsOnceFromTheChosenContext) {
  Factory factory(env_, config_, secrets_);
  factory.context = "other@local";
  std::vector<ClientPtr> seen(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      if (auto c = factory.client.Get()) seen[i] = *c;
    });
  for (auto& t : threads) t.join();
  ASSERT_NE(seen[0], nullptr);
  for (const auto& c : seen) EXPECT_EQ(c, seen[0]);
  ASSERT_TRUE(sdk::client::GetCurrentUserInfo(*seen[0]));
  EXPECT_EQ(server_.Last().Header("Authorization"), Basic("other", "other pw"));
}

}  // namespace
}  // namespace skelda::cmd
