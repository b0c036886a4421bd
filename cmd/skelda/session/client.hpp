// Client access: building the API client from the login a command uses (the environment's, a
// named stored credential or the current one), and clients for an address and login given
// directly.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/env.hpp"
#include "core/result.hpp"
#include "cmd/skelda/session/server_address.hpp"
#include "sdk/v2.0/client/skelda_api.hpp"
#include "store/config.hpp"
#include "store/keyring.hpp"

namespace skelda::cmd {

using ApiClient = sdk::client::SkeldaAPI;
using ClientPtr = std::shared_ptr<const ApiClient>;

// The login a command uses, as BuildClient chooses it; nothing is decrypted.
struct ChosenLogin;
Result<ChosenLogin> ChooseLogin(const Env& env, const store::ConfigStore& config, const std::string& context_flag);

// Builds an API client from the login to use, in this order: the environment's (SKELDA_SERVER
// and SKELDA_USERNAME both set in `env`, see LoginFromEnvironment), the stored credential named
// by `context_flag` (the root's --context) or else SKELDA_CONTEXT, or the current credential of
// `config`. A stored password is decrypted with the key in `secrets`, which is not asked when
// the login comes from the environment. Reads nothing but its arguments.
Result<ClientPtr> BuildClient(const Env& env, const store::ConfigStore& config, store::KeyringProvider& secrets,
                              const std::string& context_flag);

// A client for a stored credential, its password decrypted with the key in `secrets`; a change
// it makes drops the completion names under `env`'s cache folder that it may have made stale.
Result<ClientPtr> ClientForCredential(const Env& env, const store::Credential& credential,
                                      store::KeyringProvider& secrets);

// An address and login given directly, not stored.
struct DirectLogin {
  std::string address;  // as ServerAddress makes it
  std::string username;
  std::string password;
};

// The environment's login when SKELDA_SERVER and SKELDA_USERNAME are both set (nullopt when
// not): the password from SKELDA_PASSWORD or, when that is unset or empty, the first line of the
// file SKELDA_PASSWORD_FILE names. No password, an unreadable file or an address that `login`
// would refuse is an error.
Result<std::optional<DirectLogin>> LoginFromEnvironment(const Env& env);

// The login ChooseLogin picked: the environment's, else a stored credential.
struct ChosenLogin {
  std::optional<DirectLogin> direct;  // the environment's login
  store::Credential stored;           // the stored credential when not `direct`
  bool current = false;               // `stored` is the configuration's current credential

  const std::string& Server() const { return direct ? direct->address : stored.server_address; }
  const std::string& Username() const { return direct ? direct->username : stored.username; }
};

// The longest first line a password file may have.
inline constexpr size_t kMaxPasswordLine = 4096;
// The first line of a password file (a final "\r" removed), reading at most kMaxPasswordLine + 1
// bytes: a longer first line, or a file that cannot be read, is an error.
Result<std::string> PasswordFileLine(const std::string& path);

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

using Client = LazyClient;

}  // namespace skelda::cmd
