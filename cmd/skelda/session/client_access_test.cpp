// GetClient built from a stored credential: decrypted password as basic auth, built once and
// shared; credential lookup and decryption failures of a named credential.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "sdk/v2.0/client/test_server.hpp"
#include "sdk/v2.0/user.hpp"
#include "cmd/skelda/session/client.hpp"
#include "cmd/skelda/run/context.hpp"
#include "store/config.hpp"
#include "store/encryption.hpp"
#include "store/keyring.hpp"

namespace skelda::cmd {
namespace {

using sdk::client::testing::TestServer;

TEST(ClientAccess, BuildsOnceFromTheCurrentCredential) {
  auto dir = std::filesystem::temp_directory_path() / ("skelda-client-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  setenv("HOME", dir.c_str(), 1);
  for (const char* v : {"SKELDA_CLI_CONFIG", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "http_proxy", "HTTP_PROXY"}) unsetenv(v);
  setenv(store::kEncryptionKeyEnvVar, store::Base64Encode(std::string(32, 'k')).c_str(), 1);
  store::SetKeyringProvider(std::make_unique<store::EnvironmentKeyring>(store::kEncryptionKeyEnvVar));
  store::InitConfig((dir / "config.yaml").string(), true);

  TestServer server([](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"username":"admin"})", "application/json");
  });
  auto key = store::GetEncryptionKey();
  ASSERT_TRUE(key) << key.error().Text();
  auto encrypted = store::Encrypt(*key, "s3cret pw");
  ASSERT_TRUE(encrypted);
  store::SkeldaConfig config;
  config.current_credential_name = "admin@local";
  config.credentials = {{"admin@local", "admin", *encrypted, server.Url()},
                        {"broken", "admin", "bm90IGEgY2lwaGVydGV4dCBhdCBhbGwgcmVhbGx5", server.Url()}};
  ASSERT_TRUE(store::UpdateConfigFile(config).ok());

  auto unknown = GetClientByCredentialName("nobody");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().Text(), "failed to get credential nobody: credential with name 'nobody' not found");
  auto broken = GetClientByCredentialName("broken");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().Text().rfind("failed to decrypt password: ", 0), 0u) << broken.error().Text();

  std::vector<ClientPtr> seen(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      const auto& c = ProcessClient().Get();
      if (c) seen[i] = *c;
    });
  for (auto& t : threads) t.join();
  ASSERT_NE(seen[0], nullptr);
  for (const auto& c : seen) EXPECT_EQ(c, seen[0]);
  auto again = GetClient();
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, seen[0]);

  auto user = sdk::client::GetCurrentUserInfo(**again);
  ASSERT_TRUE(user) << user.error().Text();
  EXPECT_EQ(server.Last().Header("Authorization"), "Basic " + store::Base64Encode("admin:s3cret pw"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace skelda::cmd
