// The configuration store: which configuration file a run uses, the data file that records it,
// the stored credentials and any other key of the file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/env.hpp"
#include "core/result.hpp"

namespace skelda::store {

// One stored login.
struct Credential {
  std::string name;
  std::string username;
  std::string password;  // encrypted form: Base64 of nonce, ciphertext and tag
  std::string server_address;
  // How the server's certificate is checked: PEM certificates of the CAs to trust besides the
  // system's (empty: the system's only), and whether the check is skipped altogether.
  std::string certificate_authority_data;
  bool insecure_skip_tls_verify = false;
};

// The contents of a configuration file.
struct SkeldaConfig {
  std::string current_credential_name;
  std::vector<Credential> credentials;  // in file order
  // The file has no `credentials` key at all (not the same as an empty list).
  bool credentials_absent = false;
};

// The data file: which configuration file the last run used.
struct SkeldaData {
  std::string config_path;
};

struct DataPaths {
  std::string file;  // .../skelda-cli/data.yaml
  std::string dir;   // .../skelda-cli
};

// Where the data file lives: XDG_DATA_HOME, else ~/.local/share, then skelda-cli/data.yaml.
Result<DataPaths> GetDataPaths(const Env& env);
// --config when given and non-empty, else SKELDA_CLI_CONFIG, else the default under
// XDG_CONFIG_HOME or ~/.config; always absolute.
Result<std::string> DetermineConfigPath(const Env& env, const std::string& cfg_file, bool user_specified);

Status ApplyDataFile(const std::string& data_file, const std::string& config_path);
Result<std::string> ReadDataFile(const std::string& data_file);
Status CreateDataFile(const std::string& data_file, const std::string& config_path);
Status UpdateDataFile(const std::string& data_file, const std::string& new_config_path);

Status EnsureConfigFileExists(const std::string& config_path);
Status CreateConfigFile(const std::string& config_path);
// Append / replace a credential in the file and make it the current one. The in-memory record
// is not changed. Failures are returned with their own messages.
Status AddCredentialsToConfigFile(const Credential& credential, const std::string& config_path);
Status UpdateCredentialsInConfigFile(const Credential& credential, const std::string& config_path);

// ASCII letters and digits kept, every run of other characters one "-", outer dashes removed.
std::string SanitizeServerAddress(std::string_view server);
// "<user>@<sanitized server>".
std::string DefaultCredentialName(std::string_view username, std::string_view server);
// "https://" put in front unless the text starts with "http://" or "https://"; then trailing
// and leading slashes removed.
std::string FormatUrl(std::string_view url);

struct ConfigStoreState;

// How Init may touch the files.
enum class FileUse {
  kCreate,    // the configuration and data files are created when missing, the data file updated
  kReadOnly,  // an existing configuration is read; nothing is created or written until a change
};

// One configuration store: this run's configuration file and its in-memory record. main builds
// one for the process and hands it to every command through its context; every member is safe to
// call from several threads. It reads the environment it was built with, never the process's.
class ConfigStore {
 public:
  explicit ConfigStore(const Env& env);
  ~ConfigStore();
  ConfigStore(const ConfigStore&) = delete;
  ConfigStore& operator=(const ConfigStore&) = delete;

  // Chooses this run's configuration file (DetermineConfigPath) and loads it; once per store,
  // later calls after a success do nothing. An existing configuration is read and checked before
  // anything is written, so a bad one leaves the data file as it was. With kCreate a missing file
  // is created and the data file records the path; with kReadOnly a missing file reads as empty
  // and nothing is written until the first Update/UpdateWith, which creates the files then. The
  // data file is only a record: with a configuration named by `cfg_file` (user_specified), a
  // data file that cannot be written is skipped. Returns the first failure; the store
  // stays uninitialised then.
  Status Init(const std::string& cfg_file, bool user_specified, FileUse use = FileUse::kCreate);
  // Loads the file into the store's reader.
  Status Read(const std::string& config_path);
  // Reads and decodes the configuration at `config_path` as Init does, creating and writing
  // nothing (shell completion reads the current login on every Tab this way).
  Status LoadReadOnly(const std::string& config_path);
  // Copies of the in-memory records, taken under the read lock. To change the configuration,
  // change the copy and hand it to Update.
  Result<SkeldaConfig> Current() const;
  Result<SkeldaData> Data() const;
  // Writes the record's credentials and current credential name into this run's configuration
  // file (other keys kept) and makes it the in-memory record.
  Status Update(const SkeldaConfig& config);
  // A read-modify-write that keeps what other processes wrote meanwhile: under the file lock the
  // file is read again, `change` is applied to that record, and the result is written and made
  // the in-memory record. An error of `change` is returned as it is and nothing is written.
  // `change` runs under the store's lock, so it must not call the store.
  Status UpdateWith(const std::function<Status(SkeldaConfig&)>& change);
  // The first stored credential with exactly this name.
  Result<Credential> CredentialNamed(const std::string& name) const;
  // Any key of the loaded file ("" when absent), case-insensitive.
  std::string GetString(std::string_view key) const;
  // Forgets everything, so tests can initialise again.
  void ResetForTesting();

 private:
  // Creates the files a kReadOnly Init left alone, before the first change.
  Status CreateDeferred();
  const Env& env_;
  ConfigStoreState* s_;
};

namespace internal {
// Decodes a configuration file's text the way Init does (for tests and tools).
Result<SkeldaConfig> DecodeConfigText(std::string_view yaml_text);
}  // namespace internal

}  // namespace skelda::store
