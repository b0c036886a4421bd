// The fixture of in-process command tests: the development server with its demo data, started in
// the test's process, an API client logged in to it as the administrator, and empty stores.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cmd/skelda/session/client.hpp"
#include "sdk/v2.0/client/client_set.hpp"
#include "core/env.hpp"
#include "devserver/server.hpp"
#include "store/config.hpp"
#include "store/keyring.hpp"

namespace skelda::cmd::testing {

class DemoServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devserver::Options options;
    options.seed = "demo";
    server_ = std::make_unique<devserver::DevServer>(options);
    ASSERT_TRUE(server_->Start().ok());
    auto set = sdk::client::NewClient({server_->url(), "admin", devserver::kDefaultAdminPassword, std::nullopt});
    ASSERT_TRUE(set.ok()) << set.error().Text();
    api_ = *set;
  }

  // The method and path of every request the server has received.
  std::vector<std::pair<std::string, std::string>> Requests() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& r : server_->requests().All()) out.emplace_back(r["method"], r["path"]);
    return out;
  }

  std::unique_ptr<devserver::DevServer> server_;
  cmd::ClientPtr api_;
  // The stores a context needs, over an empty environment: no file is read or written.
  MapEnv env_;
  store::ConfigStore config_{env_};
  store::EnvironmentKeyring secrets_{store::kEncryptionKeyEnvVar, env_};
};

}  // namespace skelda::cmd::testing
