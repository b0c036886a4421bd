// The configuration store: which configuration file a run uses, the data file that records it,
// the stored credentials, the process-wide configuration reader and the output format.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace skelda::store {

// One stored login.
struct Credential {
  std::string name;
  std::string username;
  std::string password;  // encrypted form: Base64 of nonce, ciphertext and tag
  std::string server_address;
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

// Initialises the store once per process (later calls do nothing). Every failure is logged at
// fatal level and ends the process with status 1. Files are left untouched when the chosen
// configuration cannot be used.
void InitConfig(const std::string& cfg_file, bool user_specified);

Result<DataPaths> GetDataPaths();
// --config when given and non-empty, else SKELDA_CLI_CONFIG, else the default under
// XDG_CONFIG_HOME or ~/.config; always absolute.
Result<std::string> DetermineConfigPath(const std::string& cfg_file, bool user_specified);

Status ApplyDataFile(const std::string& data_file, const std::string& config_path);
Result<std::string> ReadDataFile(const std::string& data_file);
Status CreateDataFile(const std::string& data_file, const std::string& config_path);
Status UpdateDataFile(const std::string& data_file, const std::string& new_config_path);

Status EnsureConfigFileExists(const std::string& config_path);
Status CreateConfigFile(const std::string& config_path);
// Loads the file into the process-wide configuration reader.
Status ReadConfig(const std::string& config_path);

// Copies of the in-memory records, taken under the read lock. To change the configuration,
// change the copy and hand it to UpdateConfigFile.
Result<SkeldaConfig> GetCurrentSkeldaConfig();
Result<SkeldaData> GetCurrentSkeldaData();

// Writes the record's credentials and current credential name into this run's configuration
// file (other keys kept) and makes it the in-memory record.
Status UpdateConfigFile(const SkeldaConfig& config);
// A read-modify-write that keeps what other processes wrote meanwhile: under the file lock the
// file is read again, `change` is applied to that record, and the result is written and made the
// in-memory record. An error of `change` is returned as it is and nothing is written. `change`
// runs under the store's lock, so it must not call the store.
Status UpdateConfigFileWith(const std::function<Status(SkeldaConfig&)>& change);

// The first stored credential with exactly this name.
Result<Credential> GetCredentials(const std::string& name);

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

// The process-wide configuration reader, for the root command's flags and any key of the file.
// A flag set on the command line wins over the file; the file wins over the flag's default.
void SetFlagValue(std::string_view key, std::string value, bool was_set);
std::string GetString(std::string_view key);
// The chosen output format: "" (tables), "json" or "yaml" (or whatever the user wrote).
std::string OutputFormat();

struct ConfigStoreState;

// One configuration store: this run's configuration file, its in-memory record and the reader
// of the root command's flags. main uses one for the whole process (ProcessConfig) and hands it
// to every command through its context; every member is safe to call from several threads.
// The free functions above of the same names work on the process's store.
class ConfigStore {
 public:
  ConfigStore();
  ~ConfigStore();
  ConfigStore(const ConfigStore&) = delete;
  ConfigStore& operator=(const ConfigStore&) = delete;

  void Init(const std::string& cfg_file, bool user_specified);  // as InitConfig
  Status Read(const std::string& config_path);                  // as ReadConfig
  // Reads and decodes the configuration at `config_path` as Init does, creating and writing
  // nothing (shell completion reads the current login on every Tab this way).
  Status LoadReadOnly(const std::string& config_path);
  Result<SkeldaConfig> Current() const;                         // as GetCurrentSkeldaConfig
  Result<SkeldaData> Data() const;                              // as GetCurrentSkeldaData
  Status Update(const SkeldaConfig& config);                    // as UpdateConfigFile
  Status UpdateWith(const std::function<Status(SkeldaConfig&)>& change);  // as UpdateConfigFileWith
  Result<Credential> CredentialNamed(const std::string& name) const;     // as GetCredentials
  void SetFlagValue(std::string_view key, std::string value, bool was_set);
  std::string GetString(std::string_view key) const;
  std::string OutputFormat() const;
  // Forgets everything, so tests can initialise again.
  void ResetForTesting();

 private:
  ConfigStoreState* s_;
};

// The process's configuration store, built on first use and never destroyed.
ConfigStore& ProcessConfig();

namespace internal {
// The credential writes with their failure returned instead of ending the process.
Status AddCredential(const Credential& credential, const std::string& config_path);
Status UpdateCredential(const Credential& credential, const std::string& config_path);
// Decodes a configuration file's text the way InitConfig does (for tests and tools).
Result<SkeldaConfig> DecodeConfigText(std::string_view yaml_text);
// Forgets every process-wide state, so tests can initialise again.
void ResetForTesting();
}  // namespace internal

}  // namespace skelda::store
