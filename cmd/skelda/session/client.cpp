// Building the API client from the login a command uses, and the checks of a server address.
#include "cmd/skelda/session/client.hpp"

#include <fstream>
#include <utility>

#include "cmd/skelda/session/completion_cache.hpp"

#include "core/escape.hpp"
#include "core/log.hpp"
#include "store/config.hpp"
#include "store/encryption.hpp"
#include "sdk/v2.0/client/client_set.hpp"

namespace skelda::cmd {

Result<ChosenLogin> ChooseLogin(const Env& env, const store::ConfigStore& config, const std::string& context_flag) {
  const char* env_context = env.Get("SKELDA_CONTEXT");
  auto from_env = LoginFromEnvironment(env);
  if (!from_env) return std::move(from_env).error();
  if (*from_env) {
    // Two logins named for one command: refuse rather than guess which server is meant.
    if (!context_flag.empty()) return Error("--context cannot be used together with SKELDA_SERVER and SKELDA_USERNAME");
    if (env_context && *env_context)
      return Error("SKELDA_CONTEXT cannot be used together with SKELDA_SERVER and SKELDA_USERNAME");
    return ChosenLogin{std::move(*from_env), {}};
  }
  // The stored credential named by --context or SKELDA_CONTEXT: it must exist.
  const std::string named = !context_flag.empty() ? context_flag : env_context ? env_context : "";
  if (!named.empty()) {
    auto credential = config.CredentialNamed(named);
    if (!credential) return Error("context \"" + named + "\" not found", ErrorKind::kNotFound);
    return ChosenLogin{std::nullopt, std::move(*credential)};
  }
  auto current = config.Current();
  if (!current) return Error("failed to get current credential name: " + current.error().Text());
  if (current->current_credential_name.empty()) return Error("current-credential-name is not set in config file");
  const std::string& name = current->current_credential_name;
  auto credential = config.CredentialNamed(name);
  if (!credential) {
    Error failed = Error::Wrap("failed to get credential " + name, credential.error());
    log::Error("failed to initialize client: {}", failed.Text());
    return failed;
  }
  return ChosenLogin{std::nullopt, std::move(*credential), true};
}

Result<ClientPtr> BuildClient(const Env& env, const store::ConfigStore& config, store::KeyringProvider& secrets,
                              const std::string& context_flag) {
  SKELDA_ASSIGN_OR_RETURN(ChosenLogin login, ChooseLogin(env, config, context_flag));
  if (login.direct)
    return sdk::client::NewClient({login.direct->address, login.direct->username, std::move(login.direct->password),
                                   std::nullopt});
  Result<ClientPtr> client = ClientForCredential(env, login.stored, secrets);
  if (!client && login.current) log::Error("failed to initialize client: {}", client.error().Text());
  return client;
}

Result<std::string> PasswordFileLine(const std::string& path) {
  const std::string unreadable = "cannot read the password file SKELDA_PASSWORD_FILE names: " + EscapeControl(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error(unreadable);
  // Only the first line is read, and no more than that: the file may be a device or a pipe that
  // never ends (/dev/zero).
  std::string line(kMaxPasswordLine + 1, '\0');
  in.read(line.data(), static_cast<std::streamsize>(line.size()));
  if (in.bad() || (in.gcount() == 0 && !in.eof())) return Error(unreadable);
  line.resize(static_cast<size_t>(in.gcount()));
  const size_t end = line.find('\n');
  if (end == std::string::npos && line.size() > kMaxPasswordLine)
    return Error("the first line of the password file SKELDA_PASSWORD_FILE names is longer than " +
                 std::to_string(kMaxPasswordLine) + " bytes");
  if (end != std::string::npos) line.resize(end);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

Result<std::optional<DirectLogin>> LoginFromEnvironment(const Env& env) {
  const char* server = env.Get("SKELDA_SERVER");
  const char* username = env.Get("SKELDA_USERNAME");
  if (!server || !username) return std::optional<DirectLogin>();
  auto address = ServerAddress(server);
  if (!address) return Error::Wrap("SKELDA_SERVER", address.error());
  DirectLogin login{std::move(*address), username, {}};
  if (const char* password = env.Get("SKELDA_PASSWORD"); password && *password) {
    login.password = password;
  } else if (const char* file = env.Get("SKELDA_PASSWORD_FILE"); file && *file) {
    auto line = PasswordFileLine(file);
    if (!line) return line.error();
    login.password = std::move(*line);
  }
  if (login.password.empty())
    return Error("SKELDA_SERVER and SKELDA_USERNAME are set but no password: set SKELDA_PASSWORD or SKELDA_PASSWORD_FILE");
  return std::optional<DirectLogin>(std::move(login));
}

Result<ClientPtr> ClientForCredential(const Env& env, const store::Credential& credential,
                                      store::KeyringProvider& secrets) {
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
  auto forget = [&env, username = credential.username, server = credential.server_address](std::string_view method,
                                                                                           std::string_view path) {
    if (auto dir = CompletionCacheDir(env, username, server)) ForgetChangedNames(*dir, method, path);
  };
  // TLS sessions are kept for the next commands, sealed like the password.
  auto transport = sdk::client::TransportOptions::FromEnvironment();
  if (auto dir = TlsSessionCacheDir(env))
    transport.tls_sessions = {*dir, [k = *key](std::string_view plain) { return store::Encrypt(k, plain); },
                              [k = *key](std::string_view sealed) { return store::Decrypt(k, sealed); }};
  return sdk::client::NewClient(
      {credential.server_address, credential.username, std::move(*password), std::move(transport), forget});
}

}  // namespace skelda::cmd
