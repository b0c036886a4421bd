// Tests of the desktop keyring against a real gnome-keyring daemon on a private session bus.
#include <gtest/gtest.h>

#include "core/env.hpp"
#include "core/testing/dbus_session.hpp"
#include "core/testing/log_capture.hpp"
#include "core/testing/scoped_env.hpp"
#include "core/testing/temp_dir.hpp"
#include "store/encryption.hpp"
#include "store/keyring.hpp"
#include "store/secret_bus.hpp"

namespace skelda::store {
namespace {

using testing::LogCapture;
using testing::PrivateSecretService;

// The process connects to one session bus for its whole life, so all tests share one daemon.
class SystemKeyringTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    skip_reason_ = PrivateSecretService::MissingBinaries();
    if (!skip_reason_.empty()) return;
    service_ = new PrivateSecretService();
    start_error_ = service_->Start();
    if (start_error_.empty()) {
      setenv("DBUS_SESSION_BUS_ADDRESS", service_->Address().c_str(), 1);
      unsetenv("SKELDA_ENCRYPTION_KEY");
    }
  }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  void SetUp() override {
    if (!skip_reason_.empty()) GTEST_SKIP() << "no Secret Service to test against: " << skip_reason_;
    ASSERT_TRUE(start_error_.empty()) << start_error_;
  }

  // The object paths of the items with these attributes, as the service lists them.
  static std::string SearchItems(const std::string& service, const std::string& user) {
    return service_->Call("/org/freedesktop/secrets", "org.freedesktop.Secret.Service.SearchItems",
                          "\"{'service': '" + service + "', 'username': '" + user + "'}\"");
  }
  static std::string ItemProperty(const std::string& item, const std::string& property) {
    return service_->Call(item, "org.freedesktop.DBus.Properties.Get", "org.freedesktop.Secret.Item " + property);
  }

  static inline PrivateSecretService* service_ = nullptr;
  static inline std::string skip_reason_;
  static inline std::string start_error_;
};

TEST_F(SystemKeyringTest, SetGetDeleteInTheLoginCollection) {
  SystemKeyring keyring(SystemEnv());
  const std::string secret = "pä55 wörd\twith 'quotes'";
  // What is sent is checked on the wire, in the CreateItem call: gnome-keyring answers every
  // secret as "text/plain" and now and then adds an "xdg:schema" attribute of its own.
  Status stored = Ok();
  std::string create_item = service_->Watch("member='CreateItem'", [&] {
    stored = keyring.Set("skelda-test", "alice", secret);
  });
  ASSERT_TRUE(stored.ok()) << stored.error().Text();
  EXPECT_NE(create_item.find("string \"text/plain; charset=utf8\""), std::string::npos) << create_item;
  EXPECT_NE(create_item.find("string \"Password for 'alice' on 'skelda-test'\""), std::string::npos);
  EXPECT_EQ(create_item.find("xdg:schema"), std::string::npos) << create_item;
  auto got = keyring.Get("skelda-test", "alice");
  ASSERT_TRUE(got.ok()) << got.error().Text();
  EXPECT_EQ(*got, secret);
  // Read on the bus directly, as a process does before it has loaded libsecret.
  EXPECT_EQ(BusLookupSecret(service_->Address(), "skelda-test", "alice"), std::optional<std::string>(secret));

  // One item in the login collection with the two attributes and the label.
  auto only_item = [&] {
    std::string items = SearchItems("skelda-test", "alice");
    size_t at = items.find("/org/freedesktop/secrets/collection/login/");
    if (at == std::string::npos) return "none: " + items;
    std::string item = items.substr(at, items.find('\'', at) - at);
    if (items.find("/collection/", at + item.size()) != std::string::npos) return "several: " + items;
    return item;
  };
  std::string item = only_item();
  ASSERT_EQ(item.rfind("/org/", 0), 0u) << item;
  EXPECT_NE(ItemProperty(item, "Attributes").find("{'service': 'skelda-test', 'username': 'alice'"),
            std::string::npos);
  EXPECT_EQ(ItemProperty(item, "Label"), "(<\"Password for 'alice' on 'skelda-test'\">,)\n");

  std::string search = service_->Run("secret-tool search --all service skelda-test username alice 2>&1");
  EXPECT_NE(search.find("label = Password for 'alice' on 'skelda-test'"), std::string::npos) << search;
  EXPECT_NE(search.find("attribute.service = skelda-test"), std::string::npos) << search;
  EXPECT_NE(search.find("attribute.username = alice"), std::string::npos) << search;

  // Setting again replaces the entry.
  ASSERT_TRUE(keyring.Set("skelda-test", "alice", "newer").ok());
  EXPECT_EQ(*keyring.Get("skelda-test", "alice"), "newer");
  EXPECT_EQ(BusLookupSecret(service_->Address(), "skelda-test", "alice"), std::optional<std::string>("newer"));
  EXPECT_EQ(only_item().rfind("/org/", 0), 0u);

  ASSERT_TRUE(keyring.Delete("skelda-test", "alice").ok());
  EXPECT_EQ(SearchItems("skelda-test", "alice").find("/collection/"), std::string::npos);
  EXPECT_EQ(BusLookupSecret(service_->Address(), "skelda-test", "alice"), std::nullopt);
}

TEST_F(SystemKeyringTest, MissingEntryIsReportedForGetAndDelete) {
  SystemKeyring keyring(SystemEnv());
  auto got = keyring.Get("skelda-test", "nobody");
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Text(), "secret not found in keyring");
  auto deleted = keyring.Delete("skelda-test", "nobody");
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(deleted.error().Text(), "secret not found in keyring");

  // Entries differ by both attributes.
  ASSERT_TRUE(keyring.Set("skelda-test", "bob", "b").ok());
  EXPECT_EQ(BusLookupSecret(service_->Address(), "skelda-test", "bob"), std::optional<std::string>("b"));
  EXPECT_EQ(BusLookupSecret(service_->Address(), "skelda-test", "bobby"), std::nullopt);
  EXPECT_EQ(BusLookupSecret("unix:path=/nonexistent/bus", "skelda-test", "bob"), std::nullopt);
  EXPECT_FALSE(keyring.Get("skelda-test", "bobby").ok());
  EXPECT_FALSE(keyring.Get("skelda-other", "bob").ok());
  ASSERT_TRUE(keyring.Delete("skelda-test", "bob").ok());
}

TEST_F(SystemKeyringTest, StartUpChoosesItAndRemovesTheProbeEntry) {
  testing::TempDir home;
  testing::ScopedEnv env;
  env.Set("HOME", home.path());
  std::unique_ptr<KeyringProvider> provider;
  {
    LogCapture log;
    provider = ChooseKeyringProvider(SystemEnv());
    EXPECT_EQ(log.Text(), "debug: Using system keyring\n");
  }
  ASSERT_NE(dynamic_cast<SystemKeyring*>(provider.get()), nullptr);
  EXPECT_EQ(SearchItems("skelda-cli-test", "test-user").find("/collection/"), std::string::npos);

  // The encryption key then lives in the keyring, not in a file.
  auto key = GetEncryptionKey(*provider);
  ASSERT_TRUE(key.ok()) << key.error().Text();
  EXPECT_EQ(key->size(), 32u);
  auto again = GetEncryptionKey(*provider);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *key);
  auto stored = provider->Get(kEncryptionKeyService, kEncryptionKeyUser);
  ASSERT_TRUE(stored.ok());
  EXPECT_EQ(*stored, Base64Encode(*key));
  EXPECT_FALSE(std::filesystem::exists(home / ".skelda"));
  ASSERT_TRUE(provider->Delete(kEncryptionKeyService, kEncryptionKeyUser).ok());
}

}  // namespace
}  // namespace skelda::store
