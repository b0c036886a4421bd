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
#include "sdk/v2.0/client/transport.hpp"
#include "store/config.hpp"
#include "store/keyring.hpp"

namespace skelda::cmd {

using ApiClient = sdk::client::SkeldaAPI;
using ClientPtr = std::shared_ptr<const ApiClient>;

// Where the login a command uses comes from.
enum class LoginSource { kEnvironment, kNamed, kCurrent };

// The login a command uses: the environment's, or a stored credential.
struct ChosenLogin {
  LoginSource source = LoginSource::kCurrent;
  std::string address;               // the server address it talks to
  std::string username;
  store::Credential credential;      // the stored one (not for kEnvironment)
  std::string password;              // kEnvironment only: the password in plain text

  const std::string& Server() const { return address; }
  const std::string& Username() const { return username; }
};

// The login to use, in this order: the environment's (SKELDA_SERVER, SKELDA_USERNAME and a
// password, see LoginFromEnvironment), the stored credential named by `context_flag` (the root's
// --context) or else SKELDA_CONTEXT, or the current credential of `config`. A named credential
// that is not stored, no current one, or a login named both ways is an error. Reads nothing but
// its arguments and asks no secret store.
Result<ChosenLogin> ChooseLogin(const Env& env, const store::ConfigStore& config, const std::string& context_flag);

// The stored credential named by `context_flag` or else SKELDA_CONTEXT; "" when neither names one.
std::string NamedContext(const Env& env, const std::string& context_flag);

// Builds an API client from the login ChooseLogin picks. A stored password is decrypted with the
// key in `secrets`, which is not asked when the login comes from the environment.
Result<ClientPtr> BuildClient(const Env& env, const store::ConfigStore& config, store::KeyringProvider& secrets,
                              const std::string& context_flag, bool trace = false);

// The trust the transport checks a stored login's server with: the system's (SSL_CERT_FILE and
// SSL_CERT_DIR as `env` has them), plus the login's own CA certificates, or no check at all when
// the login says so.
sdk::client::TlsTrust TrustFor(const Env& env, const store::Credential& credential);
// The warning on standard error, whatever the log settings, for a login over https that does not
// check the server's certificate; commands give it each time they use such a login.
void WarnIfInsecure(const store::Credential& credential);

// A client for a stored credential, its password decrypted with the key in `secrets`; a change
// it makes drops the completion names under `env`'s cache folder that it may have made stale.
Result<ClientPtr> ClientForCredential(const Env& env, const store::Credential& credential,
                                      store::KeyringProvider& secrets, bool trace = false);

// The transport's settings from `env` (proxies, trust, deadline, TLS groups), with the trace when
// `trace` is set or `env` asks for it.
sdk::client::TransportOptions TransportFor(const Env& env, bool trace);

// An address and login given directly, not stored.
struct DirectLogin {
  std::string address;  // as ServerAddress makes it
  std::string username;
  std::string password;
};

// The environment's login when SKELDA_SERVER and SKELDA_USERNAME are both set (nullopt when
// none of the variables is): the password from SKELDA_PASSWORD or, when that is unset or empty,
// the first line of the file SKELDA_PASSWORD_FILE names. Some of the variables without the
// others, an unreadable file or an address that `login` would refuse is an error that names
// what is missing or wrong.
Result<std::optional<DirectLogin>> LoginFromEnvironment(const Env& env);

// The largest CA file a login keeps.
inline constexpr size_t kMaxCaFileBytes = size_t{1} << 20;
// The PEM text of a CA file to keep with a login: it must hold a certificate and be no larger
// than kMaxCaFileBytes.
Result<std::string> ReadCaFile(const std::string& path);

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
