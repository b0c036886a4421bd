// Client access: the process-wide API client, built once from the current credential, and
// clients for a named credential or for an address and login given directly.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/result.hpp"
#include "sdk/v2.0/client/client_set.hpp"
#include "sdk/v2.0/client/skelda_api.hpp"

namespace skelda::cmd {

using ApiClient = sdk::client::SkeldaAPI;
using ClientPtr = std::shared_ptr<const ApiClient>;

// The process-wide client. Built on the first call; every later call returns the same client,
// or the same error when the build failed.
Result<ClientPtr> GetClient();

struct ClientContext {
  sdk::client::Context ctx;  // background: no deadline, no cancellation
  ClientPtr client;
};

// A client for a stored credential, its password decrypted with the encryption key.
Result<ClientPtr> GetClientByCredentialName(const std::string& name);

// A client set for an address and login, independent of any stored credential.
Result<sdk::client::ClientSet> NewClientSet(const sdk::client::ClientSetConfig& config);

// A value built once under a once-guard: concurrent first calls wait for one build and share
// its result, a failure included.
template <typename T>
class OnceResult {
 public:
  template <typename Build>
  const Result<T>& Get(Build&& build) {
    std::call_once(once_, [&] { result_.emplace(build()); });
    return *result_;
  }

 private:
  std::once_flag once_;
  std::optional<Result<T>> result_;
};

}  // namespace skelda::cmd
