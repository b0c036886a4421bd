// Building the process-wide API client from the configuration and the encryption key.
#include "cmd/skelda/run/client.hpp"

#include <cstdlib>
#include <fstream>
#include <utility>

#include "cmd/skelda/run/context.hpp"
#include "cmd/skelda/run/validate.hpp"
#include "cmd/skelda/run/completion_cache.hpp"

#include "core/log.hpp"
#include "store/chosen_keyring.hpp"
#include "store/config.hpp"
#include "store/encryption.hpp"

namespace skelda::cmd {
namespace {

// Chooses a login, turns it into an API client and keeps that one client for the life of the
// process. GetClient runs BuildClient once; stored logins pass through ClientForCredential, which
// reads the key and decrypts the password. The context name held here is read during that single
// build, so a later UseContext has no effect on the client. Pieces hands out the shared config,
// secrets and client, with installed replacements taking precedence.
std::string& ChosenContext() {
  static std::string name;
  return name;
}

// The stored credential named by --context or SKELDA_CONTEXT: it must exist.
Result<ClientPtr> ClientForContext(const std::string& name) {
  auto credential = store::ProcessConfig().CredentialNamed(name);
  if (!credential) return Error("context \"" + name + "\" not found", ErrorKind::kNotFound);
  return ClientForCredential(*credential, ProcessSecrets());
}

// Picks the login by precedence and stops at the first source that is set; a source that is set
// but fails is an error, not a reason to try the next. For example, SKELDA_CONTEXT naming an
// absent credential fails even when the current credential would work.
Result<ClientPtr> BuildClient() {
  const char* env_context = std::getenv("SKELDA_CONTEXT");
  const std::string& flag_context = ChosenContext();
  auto env = LoginFromEnvironment([](const char* name) { return std::getenv(name); });
  if (!env) return std::move(env).error();
  if (*env) {
    // Two logins named for one command: refuse rather than guess which server is meant.
    if (!flag_context.empty())
      return Error("--context cannot be used together with SKELDA_SERVER and SKELDA_USERNAME");
    // An empty SKELDA_CONTEXT counts as unset, here and below.
    if (env_context && *env_context)
      return Error("SKELDA_CONTEXT cannot be used together with SKELDA_SERVER and SKELDA_USERNAME");
    auto set = NewClientSet({(*env)->address, (*env)->username, std::move((*env)->password), std::nullopt});
    if (!set) return std::move(set).error();
    return ClientPtr(set->V2);
  }
  if (!flag_context.empty()) return ClientForContext(flag_context);
  if (env_context && *env_context) return ClientForContext(env_context);
  auto config = store::ProcessConfig().Current();
  if (!config) return Error("failed to get current credential name: " + config.error().Text());
  if (config->current_credential_name.empty()) return Error("current-credential-name is not set in config file");
  auto client = GetClientByCredentialName(config->current_credential_name);
  if (!client) log::Error("failed to initialize client: {}", client.error().Text());
  return client;
}

// Whether the address's path has a "." or ".." segment (also percent-encoded).
bool HasDotSegment(std::string_view address) {
  size_t start = address.find("://");
  start = start == std::string_view::npos ? 0 : start + 3;
  size_t path = address.find('/', start);
  if (path == std::string_view::npos) return false;
  // Without a query or fragment, find_first_of gives npos, and substr cuts the oversized length at
  // the end of the address.
  std::string_view rest = address.substr(path, address.find_first_of("?#", path) - path);
  // A path of /a/%2e%2E yields the segments "a" and "%2e%2E"; the second decodes to ".." and gives
  // true, while a name such as "..a" does not match.
  while (!rest.empty()) {
    rest.remove_prefix(1);  // the slash
    std::string seg(rest.substr(0, rest.find('/')));
    rest.remove_prefix(seg.size());
    for (size_t i; (i = seg.find("%2e")) != std::string::npos || (i = seg.find("%2E")) != std::string::npos;)
      seg.replace(i, 3, ".");
    if (seg == "." || seg == "..") return true;
  }
  return false;
}

}  // namespace

void UseContext(std::string name) { ChosenContext() = std::move(name); }

// The checks run on the normalised address, the same text that is returned. The user-info refusal
// has fixed wording, so a password in the address is not echoed by it.
Result<std::string> ServerAddress(std::string_view server) {
  std::string address = store::FormatUrl(server);
  if (HasUserInfo(address))
    return Error(
        "invalid server URL: the address must not hold a user name or password; give them with --username and "
        "--password-stdin");
  if (HasDotSegment(address)) return Error("invalid server URL: the path must not hold \".\" or \"..\" segments");
  if (auto valid = ValidateURL(address); !valid) return Error::Wrap("invalid server URL", valid.error());
  return address;
}

Result<std::optional<DirectLogin>> LoginFromEnvironment(const std::function<const char*(const char*)>& getenv) {
  const char* server = getenv("SKELDA_SERVER");
  const char* username = getenv("SKELDA_USERNAME");
  // With just one of the two set the environment gives no login, and BuildClient moves on to the
  // stored credentials.
  if (!server || !username) return std::optional<DirectLogin>();
  auto address = ServerAddress(server);
  if (!address) return Error::Wrap("SKELDA_SERVER", address.error());
  DirectLogin login{std::move(*address), username, {}};
  if (const char* password = getenv("SKELDA_PASSWORD"); password && *password) {
    login.password = password;
  } else if (const char* file = getenv("SKELDA_PASSWORD_FILE"); file && *file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error(std::string("cannot read the password file SKELDA_PASSWORD_FILE names: ") + file);
    // getline drops the newline but keeps a carriage return, so the next step removes it from a
    // first line ending in CR LF. Spaces stay part of the password.
    std::getline(in, login.password);
    if (!login.password.empty() && login.password.back() == '\r') login.password.pop_back();
  }
  if (login.password.empty())
    return Error("SKELDA_SERVER and SKELDA_USERNAME are set but no password: set SKELDA_PASSWORD or SKELDA_PASSWORD_FILE");
  return std::optional<DirectLogin>(std::move(login));
}

Result<ClientPtr> GetClient() {
  static OnceResult<ClientPtr> once;
  return once.Get(BuildClient);
}

// GetClient is passed as a function, so this object and direct GetClient calls share one
// once-guard and therefore one client.
const LazyClient& ProcessClient() {
  static const LazyClient client(GetClient);
  return client;
}

// Does not go through GetClient's once-guard, so each direct call decrypts and builds again, and a
// failure here is not remembered.
Result<ClientPtr> GetClientByCredentialName(const std::string& name) {
  auto credential = store::ProcessConfig().CredentialNamed(name);
  if (!credential)
    return Error::Wrap("failed to get credential " + name, credential.error());
  return ClientForCredential(*credential, ProcessSecrets());
}

Result<ClientPtr> ClientForCredential(const store::Credential& credential, store::KeyringProvider& secrets) {
  // The key is read, never made here: a new key cannot decrypt a password saved under another.
  auto key = store::ReadEncryptionKey(secrets);
  if (!key && !key.error().Is(ErrorKind::kNotFound)) return Error::Wrap("failed to get encryption key", key.error());
  if (!key)
    return Error::WrapText("failed to get encryption key: " + key.error().Text() +
                               "; the stored password was encrypted with a key kept elsewhere: " +
                               store::kOtherKeyRemedy,
                           key.error());
  auto password = store::Decrypt(*key, credential.password);
  if (!password)
    return Error::WrapText("failed to decrypt password: " + password.error().Text() + " (tried the encryption key from " +
                               secrets.Source() + "); the password was saved with another key or is damaged: " +
                               store::kOtherKeyRemedy,
                           password.error());
  // A change this client makes drops the completion names it may have made stale, so the next
  // Tab shows it.
  auto forget = [username = credential.username, server = credential.server_address](std::string_view method,
                                                                                      std::string_view path) {
    if (auto dir = CompletionCacheDir(username, server)) ForgetChangedNames(*dir, method, path);
  };
  // TLS sessions are kept for the next commands, sealed like the password.
  auto transport = sdk::client::TransportOptions::FromEnvironment();
  if (auto dir = TlsSessionCacheDir())
    transport.tls_sessions = {*dir, [k = *key](std::string_view plain) { return store::Encrypt(k, plain); },
                              [k = *key](std::string_view sealed) { return store::Decrypt(k, sealed); }};
  auto set = NewClientSet({credential.server_address, credential.username, std::move(*password), std::move(transport),
                           forget});
  if (!set) return std::move(set).error();
  return set->V2;
}

store::KeyringProvider& ProcessSecrets() {
  static store::ChosenKeyring secrets([]() -> store::KeyringProvider& { return store::GetKeyringProvider(); });
  return secrets;
}

namespace {
SharedPieces& Installed() {
  static SharedPieces pieces;
  return pieces;
}
}  // namespace

void InstallPieces(SharedPieces pieces) { Installed() = std::move(pieces); }

// Fills in only the pieces still null, storing them in the object InstallPieces writes. Installing
// just a client, for instance, leaves config and secrets to become the process-wide ones on the
// next call. A later InstallPieces replaces the contents behind references already handed out.
const SharedPieces& Pieces() {
  SharedPieces& p = Installed();
  if (!p.config) p.config = &store::ProcessConfig();
  if (!p.secrets) p.secrets = &ProcessSecrets();
  if (!p.client) p.client = &ProcessClient();
  return p;
}

Result<sdk::client::ClientSet> NewClientSet(const sdk::client::ClientSetConfig& config) {
  return sdk::client::NewClientSet(config);
}

}  // namespace skelda::cmd
