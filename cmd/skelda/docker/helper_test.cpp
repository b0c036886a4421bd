#include "cmd/skelda/docker/helper.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "store/encryption.hpp"

namespace skelda::cmd::docker {
namespace {

class MemoryKeyring : public store::KeyringProvider {
 public:
  Status Delete(std::string_view s, std::string_view u) override {
    items_.erase(std::string(s) + "/" + std::string(u));
    return Ok();
  }
  Result<std::string> Get(std::string_view s, std::string_view u) override {
    auto it = items_.find(std::string(s) + "/" + std::string(u));
    if (it == items_.end()) return Error("not found", ErrorKind::kNotFound);
    return it->second;
  }
  Status Set(std::string_view s, std::string_view u, std::string_view secret) override {
    items_[std::string(s) + "/" + std::string(u)] = secret;
    return Ok();
  }

 private:
  std::map<std::string, std::string> items_;
};

store::Credential Login(std::string name, std::string user, std::string server) {
  return {std::move(name), std::move(user), "", std::move(server)};
}

TEST(MatchLogin, HostAndPortExactSchemeIgnoredCurrentFirst) {
  store::SkeldaConfig config;
  config.credentials = {Login("a", "alice", "https://reg.example"), Login("b", "bob", "http://reg.example:5000"),
                        Login("c", "carol", "https://Reg.Example"),
                        Login("d", "dave", "https://other.example/api/v2.0")};
  config.current_credential_name = "c";
  struct Case {
    const char* server;
    const char* login;  // null: none
  } cases[] = {
      {"reg.example", "c"},  // the current one of two matches
      {"https://reg.example/v2/", "c"},
      {"http://REG.example", "c"},
      {"reg.example:5000", "b"},
      {"reg.example:443", nullptr},
      {"other.example", "d"},
      {"reg.example.evil", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const store::Credential* got = MatchLogin(config, c.server);
    if (!c.login)
      EXPECT_EQ(got, nullptr) << c.server;
    else if (!got)
      ADD_FAILURE() << c.server << ": no login";
    else
      EXPECT_EQ(got->name, c.login) << c.server;
  }
  config.current_credential_name = "b";
  EXPECT_EQ(MatchLogin(config, "reg.example")->name, "a");  // else the first in file order
}

struct Ran {
  int code;
  std::string out;
};

Ran Helper(const std::vector<std::string>& args, const std::string& input, const store::SkeldaConfig& config,
           store::KeyringProvider& secrets) {
  std::istringstream in(input);
  std::ostringstream out, err;
  IOStreams io{&in, &out, &err};
  int code = RunHelper(args, io, config, secrets);
  return {code, out.str()};
}

TEST(RunHelper, TheFourVerbs) {
  MemoryKeyring secrets;
  auto key = store::GetEncryptionKey(secrets);
  ASSERT_TRUE(key.ok());
  store::SkeldaConfig config;
  config.credentials = {Login("admin@reg", "admin", "https://reg.example:8443"),
                        Login("dev@reg", "dev", "https://reg.example:8443")};
  config.credentials[0].password = *store::Encrypt(*key, "pa\"ss\x01word");
  config.current_credential_name = "admin@reg";

  Ran got = Helper({"get"}, "https://reg.example:8443\n", config, secrets);
  EXPECT_EQ(got.code, 0);
  EXPECT_EQ(got.out, R"({"ServerURL":"https://reg.example:8443","Username":"admin","Secret":"pa\"ss\u0001word"})"
                     "\n");
  got = Helper({"get"}, "reg.example:9999", config, secrets);
  EXPECT_EQ(got.code, 1);
  EXPECT_EQ(got.out, std::string(kNotFound) + "\n");

  got = Helper({"list"}, "", config, secrets);
  EXPECT_EQ(got.code, 0);
  EXPECT_EQ(got.out, "{\"https://reg.example:8443\":\"admin\"}\n");

  for (const char* verb : {"store", "erase"}) {
    got = Helper({verb}, R"({"ServerURL":"reg.example","Username":"u","Secret":"s"})", config, secrets);
    EXPECT_EQ(got.code, 1) << verb;
    EXPECT_NE(got.out.find("not supported"), std::string::npos) << got.out;
  }
  EXPECT_EQ(Helper({}, "", config, secrets).code, 1);

  // A password that does not decrypt: an error, and no secret.
  config.credentials[0].password = "bm90IGEgcGFzc3dvcmQ=";
  got = Helper({"get"}, "reg.example:8443", config, secrets);
  EXPECT_EQ(got.code, 1);
  EXPECT_EQ(got.out.find("Secret"), std::string::npos) << got.out;
}

}  // namespace
}  // namespace skelda::cmd::docker
