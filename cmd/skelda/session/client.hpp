// Client access: the process-wide API client, built once from the current credential, and
// clients for a named credential or for an address and login given directly.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "store/config.hpp"
#include "store/keyring.hpp"
#include "sdk/v2.0/client/skelda_api.hpp"

namespace skelda::cmd {

using ApiClient = sdk::client::SkeldaAPI;
using ClientPtr = std::shared_ptr<const ApiClient>;

// The process-wide client. Built on the first call; every later call returns the same client,
// or the same error when the build failed. Its login is, in this order: the environment's
// (SKELDA_SERVER and SKELDA_USERNAME both set, see LoginFromEnvironment), the stored credential
// named by --context (UseStoredLogin) or else SKELDA_CONTEXT, or the current credential.
Result<ClientPtr> GetClient();

// The stored credential the process's client uses instead of the current one (the root's
// --context flag); empty: SKELDA_CONTEXT, else the current credential. Set before the first
// GetClient.
void UseStoredLogin(std::string name);

// An address and login given directly, not stored.
struct DirectLogin {
  std::string address;  // as ServerAddress makes it
  std::string username;
  std::string password;
};

// The environment's login when SKELDA_SERVER and SKELDA_USERNAME are both set (nullopt when
// not): the password from SKELDA_PASSWORD or, when that is unset or empty, the first line of the
// file SKELDA_PASSWORD_FILE names. No password, an unreadable file or an address that `login`
// would refuse is an error. `getenv` reads one variable (nullptr: unset).
Result<std::optional<DirectLogin>> LoginFromEnvironment(const std::function<const char*(const char*)>& getenv);

// A client for a stored credential, its password decrypted with the encryption key.
Result<ClientPtr> GetClientByCredentialName(const std::string& name);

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

// An API client built once, on the first Get, from its source; concurrent first calls wait for
// one build and share its result, a failure included.
class LazyClient {
 public:
  using Source = std::function<Result<ClientPtr>()>;
  explicit LazyClient(Source source) : source_(std::move(source)) {}
  LazyClient(const LazyClient&) = delete;
  LazyClient& operator=(const LazyClient&) = delete;

  const Result<ClientPtr>& Get() const {
    return once_.Get([this] { return source_(); });
  }
  // A client that is already built (in-process tests).
  static LazyClient Of(ClientPtr client) {
    return LazyClient([client] { return Result<ClientPtr>(client); });
  }

 private:
  Source source_;
  mutable OnceResult<ClientPtr> once_;
};

// The process's secret store: the one ChooseKeyringProvider picks, chosen when first used.
store::KeyringProvider& ProcessSecrets();

using Client = LazyClient;

// The process's own client: built once from the current credential (GetClient).
const LazyClient& ProcessClient();

// A client for a stored credential, its password decrypted with the key in `secrets`.
Result<ClientPtr> ClientForCredential(const store::Credential& credential, store::KeyringProvider& secrets);

}  // namespace skelda::cmd
