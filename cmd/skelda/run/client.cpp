// Building the process-wide API client from the configuration and the encryption key.
#include "cmd/skelda/run/client.hpp"

#include <utility>

#include "cmd/skelda/run/context.hpp"

#include "core/log.hpp"
#include "store/chosen_keyring.hpp"
#include "store/config.hpp"
#include "store/encryption.hpp"

namespace skelda::cmd {
namespace {

Result<ClientPtr> BuildClient() {
  auto config = store::ProcessConfig().Current();
  if (!config) return Error("failed to get current credential name: " + config.error().Text());
  if (config->current_credential_name.empty()) return Error("current-credential-name is not set in config file");
  auto client = GetClientByCredentialName(config->current_credential_name);
  if (!client) log::Error("failed to initialize client: {}", client.error().Text());
  return client;
}

}  // namespace

Result<ClientPtr> GetClient() {
  static OnceResult<ClientPtr> once;
  return once.Get(BuildClient);
}

const LazyClient& ProcessClient() {
  static const LazyClient client(GetClient);
  return client;
}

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
  auto set = NewClientSet({credential.server_address, credential.username, std::move(*password), std::nullopt});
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
