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
#include "sdk/v2.0/client/trace.hpp"

namespace skelda::cmd {

std::string NamedContext(const Env& env, const std::string& context_flag) {
  if (!context_flag.empty()) return context_flag;
  return env.Value("SKELDA_CONTEXT");
}

Result<ChosenLogin> ChooseLogin(const Env& env, const store::ConfigStore& config, const std::string& context_flag) {
  SKELDA_ASSIGN_OR_RETURN(auto from_env, LoginFromEnvironment(env));
  if (from_env) {
    // Two logins named for one command: refuse rather than guess which server is meant.
    if (!context_flag.empty()) return Error("--context cannot be used together with SKELDA_SERVER and SKELDA_USERNAME");
    if (env.Has("SKELDA_CONTEXT"))
      return Error("SKELDA_CONTEXT cannot be used together with SKELDA_SERVER and SKELDA_USERNAME");
    return ChosenLogin{.source = LoginSource::kEnvironment,
                       .address = std::move(from_env->address),
                       .username = std::move(from_env->username),
                       .password = std::move(from_env->password)};
  }
  if (const std::string named = NamedContext(env, context_flag); !named.empty()) {
    auto credential = config.CredentialNamed(named);
    if (!credential) return Error("context \"" + EscapeControl(named) + "\" not found", ErrorKind::kNotFound);
    return ChosenLogin{.source = LoginSource::kNamed,
                       .address = credential->server_address,
                       .username = credential->username,
                       .credential = std::move(*credential)};
  }
  auto current = config.Current();
  if (!current) return Error("failed to get current credential name: " + current.error().Text());
  if (current->current_credential_name.empty()) return Error("current-credential-name is not set in config file");
  const std::string& name = current->current_credential_name;
  auto credential = config.CredentialNamed(name);
  if (!credential) return Error::Wrap("failed to get credential " + name, credential.error());
  return ChosenLogin{.source = LoginSource::kCurrent,
                     .address = credential->server_address,
                     .username = credential->username,
                     .credential = std::move(*credential)};
}

sdk::client::TransportOptions TransportFor(const Env& env, bool trace) {
  auto transport = sdk::client::TransportOptions::FromEnvironment(env);
  if (trace && !transport.observer) transport.observer = sdk::client::TraceToStderr();
  return transport;
}

Result<ClientPtr> BuildClient(const Env& env, const store::ConfigStore& config, store::KeyringProvider& secrets,
                              const std::string& context_flag, bool trace) {
  auto login = ChooseLogin(env, config, context_flag);
  if (!login) {
    if (!login.error().Is(ErrorKind::kNotFound)) log::Error("failed to initialize client: {}", login.error().Text());
    return std::move(login).error();
  }
  if (login->source == LoginSource::kEnvironment)
    return sdk::client::NewClient(
        {login->address, login->username, std::move(login->password), TransportFor(env, trace)});
  WarnIfInsecure(login->credential);
  auto client = ClientForCredential(env, login->credential, secrets, trace);
  if (!client) log::Error("failed to initialize client: {}", client.error().Text());
  return client;
}

sdk::client::TlsTrust TrustFor(const Env& env, const store::Credential& credential) {
  sdk::client::TlsTrust trust;
  trust.ca_file = env.Value("SSL_CERT_FILE");
  if (env.Has("SSL_CERT_DIR")) trust.ca_dir = env.Value("SSL_CERT_DIR");
  trust.ca_pem = credential.certificate_authority_data;
  trust.verify = !credential.insecure_skip_tls_verify;
  return trust;
}

void WarnIfInsecure(const store::Credential& credential) {
  if (credential.insecure_skip_tls_verify && credential.server_address.starts_with("https://"))
    log::WriteAlways(log::Level::kWarn, "the login " + EscapeControl(credential.name) +
                                            " does not check the server's certificate (insecure-skip-tls-verify): "
                                            "anyone on the network path can read and change what is sent");
}

Result<std::string> ReadCaFile(const std::string& path) {
  const std::string where = "the CA file " + EscapeControl(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error("cannot read " + where);
  std::string pem(kMaxCaFileBytes + 1, '\0');
  in.read(pem.data(), static_cast<std::streamsize>(pem.size()));
  if (in.bad()) return Error("cannot read " + where);
  pem.resize(static_cast<size_t>(in.gcount()));
  if (pem.size() > kMaxCaFileBytes)
    return Error(where + " is larger than " + std::to_string(kMaxCaFileBytes >> 20) + " MiB");
  if (pem.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
    return Error(where + " holds no PEM certificate (-----BEGIN CERTIFICATE-----)");
  return pem;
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
  const bool password_given = env.Has("SKELDA_PASSWORD") || env.Has("SKELDA_PASSWORD_FILE");
  if (!server && !username && !password_given) return std::optional<DirectLogin>();
  // Some of them without the others would quietly fall back to a stored login, on another server.
  if (!server || !username) {
    std::string given = server ? "SKELDA_SERVER" : username ? "SKELDA_USERNAME"
                        : env.Has("SKELDA_PASSWORD")    ? "SKELDA_PASSWORD"
                                                        : "SKELDA_PASSWORD_FILE";
    std::string missing = !server && !username ? "SKELDA_SERVER and SKELDA_USERNAME are"
                          : !server            ? "SKELDA_SERVER is"
                                               : "SKELDA_USERNAME is";
    return Error(given + " is set but " + missing +
                 " not: a login from the environment needs SKELDA_SERVER, SKELDA_USERNAME and SKELDA_PASSWORD (or "
                 "SKELDA_PASSWORD_FILE); unset " + given + " to use a stored login");
  }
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
                                      store::KeyringProvider& secrets, bool trace) {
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
    if (auto dir = CompletionCacheDir(env, username, server); dir && CacheFoldersArePrivate(env, *dir, false))
      ForgetChangedNames(*dir, method, path);
  };
  // TLS sessions are kept for the next commands, sealed like the password.
  auto transport = TransportFor(env, trace);
  transport.trust = TrustFor(env, credential);
  if (auto dir = TlsSessionCacheDir(env))
    transport.tls_sessions = {*dir, [k = *key](std::string_view plain) { return store::Encrypt(k, plain); },
                              [k = *key](std::string_view sealed) { return store::Decrypt(k, sealed); }};
  return sdk::client::NewClient(
      {credential.server_address, credential.username, std::move(*password), std::move(transport), forget});
}

}  // namespace skelda::cmd
