// Secret stores: the desktop keyring, a file keyring under the home folder, an environment
// variable; and the choice among them.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/env.hpp"
#include "core/result.hpp"

namespace skelda::store {

// A store of secrets identified by (service, user).
class KeyringProvider {
 public:
  virtual ~KeyringProvider() = default;
  virtual Status Delete(std::string_view service, std::string_view user) = 0;
  virtual Result<std::string> Get(std::string_view service, std::string_view user) = 0;
  virtual Status Set(std::string_view service, std::string_view user, std::string_view secret) = 0;

  // Stores `secret` unless a non-empty secret is already there; returns the secret now stored.
  // The default is Get then Set; stores that several processes share may do better.
  virtual Result<std::string> SetIfAbsent(std::string_view service, std::string_view user,
                                          std::string_view secret);

  // Where the secrets are, for messages ("the file keyring (/home/u/.skelda/keyring)").
  virtual std::string Source() const { return "the secret store"; }

  // The names of the stored logins that have a password, ", "-separated: when a new encryption
  // key is made, their passwords were saved under another one (the warning names them). The
  // stores know no logins; the store main hands out asks the configuration.
  virtual std::string LoginsWithPasswords() const { return {}; }
};

// The freedesktop Secret Service on the session bus: entries in the login collection (else the
// default one) with the attributes `service` and `username`.
class SystemKeyring : public KeyringProvider {
 public:
  explicit SystemKeyring(const Env& env) : env_(env) {}
  Status Delete(std::string_view service, std::string_view user) override;
  Result<std::string> Get(std::string_view service, std::string_view user) override;
  Status Set(std::string_view service, std::string_view user, std::string_view secret) override;
  std::string Source() const override { return "the desktop keyring"; }

 private:
  const Env& env_;  // where the session bus is found
};

// One file per secret in `base_dir` (0700), each file 0600 holding the secret's bytes exactly.
// Files are replaced atomically; SetIfAbsent creates exclusively, under a lock on the folder,
// so concurrent processes agree on a single secret.
class FileKeyring : public KeyringProvider {
 public:
  explicit FileKeyring(const Env& env);  // DefaultBaseDir(env)
  explicit FileKeyring(std::string base_dir) : base_dir_(std::move(base_dir)) {}

  Status Delete(std::string_view service, std::string_view user) override;
  Result<std::string> Get(std::string_view service, std::string_view user) override;
  Status Set(std::string_view service, std::string_view user, std::string_view secret) override;
  Result<std::string> SetIfAbsent(std::string_view service, std::string_view user,
                                  std::string_view secret) override;
  std::string Source() const override { return "the file keyring (" + base_dir_ + ")"; }

  const std::string& BaseDir() const { return base_dir_; }
  // $HOME/.skelda/keyring, or the relative .skelda/keyring when HOME is unset.
  static std::string DefaultBaseDir(const Env& env);
  // "<service>_<user>" with each of < > : " / \ | ? * made an underscore.
  static std::string FileName(std::string_view service, std::string_view user);
  std::string PathFor(std::string_view service, std::string_view user) const;

 private:
  std::string base_dir_;
};

// The secret is the value of a variable of `env`; Set changes the process's variable too.
class EnvironmentKeyring : public KeyringProvider {
 public:
  EnvironmentKeyring(std::string env_var_name, const Env& env) : env_var_name_(std::move(env_var_name)), env_(env) {}

  Status Delete(std::string_view service, std::string_view user) override;
  Result<std::string> Get(std::string_view service, std::string_view user) override;
  Status Set(std::string_view service, std::string_view user, std::string_view secret) override;
  std::string Source() const override { return "the environment variable " + env_var_name_; }

  const std::string& EnvVarName() const { return env_var_name_; }

 private:
  std::string env_var_name_;
  const Env& env_;
  std::optional<std::string> set_;  // the value Set gave, which `env` may not show
};

inline constexpr const char* kEncryptionKeyEnvVar = "SKELDA_ENCRYPTION_KEY";

// How long the choice of the store may take: a session bus or keyring daemon that accepts and
// never answers leaves the file keyring chosen past it.
inline constexpr std::chrono::milliseconds kKeyringChoiceDeadline{2000};

// Chooses a store: SKELDA_ENCRYPTION_KEY set in `env` → environment; else the desktop keyring
// when the encryption key is already stored there (one lookup) or a test entry can be written
// and removed, within `deadline`; else the file keyring. Logs the choice. Every call probes
// again: main chooses once, when a secret is first needed. `system` is the desktop keyring to
// try (tests); a probe still running at the deadline is left to finish on its own thread.
std::unique_ptr<KeyringProvider> ChooseKeyringProvider(const Env& env);
std::unique_ptr<KeyringProvider> ChooseKeyringProvider(const Env& env, std::unique_ptr<KeyringProvider> system,
                                                       std::chrono::milliseconds deadline = kKeyringChoiceDeadline);

}  // namespace skelda::store
