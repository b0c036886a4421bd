// The configuration store: configuration and data files, the in-memory records, credentials.
#include "store/config.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include "core/log.hpp"
#include "core/text.hpp"
#include "store/atomic_file.hpp"
#include "store/config_reader.hpp"
#include "store/paths.hpp"

namespace skelda::store {

// The state of one configuration store. The process's store is allocated on first use and never
// destroyed, so a fatal exit while a lock is held cannot trip over a destructor.
struct ConfigStoreState {
  std::shared_mutex mu;  // guards config, data and reader
  std::optional<SkeldaConfig> config;
  std::optional<SkeldaData> data;
  ConfigReader reader;
  std::mutex init_mu;  // the once-guard of Init (resettable for tests)
  bool initialized = false;
  // A kReadOnly Init left these for the first change to create.
  bool deferred = false;
  bool user_specified = false;
};

namespace {

// The configuration holds the encrypted passwords: its owner's only, new or rewritten (the key
// that decrypts them may sit in a file beside it).
constexpr mode_t kConfigFileMode = 0600;
// A mask applied to the mode an existing file has: 0644 & 0700 leaves 0600, so group and others
// lose their access with the first rewrite.
constexpr mode_t kConfigKeptBits = 0700;

constexpr const char* kCurrentKey = "current-credential-name";
constexpr const char* kCredentialsKey = "credentials";
constexpr const char* kCaDataKey = "certificate-authority-data";
constexpr const char* kInsecureKey = "insecure-skip-tls-verify";

// The keys of a credential this store reads and writes; any other key of an entry is kept as it is.
bool IsCredentialKey(const std::string& lower) {
  return lower == "name" || lower == "username" || lower == "password" || lower == "serveraddress" ||
         lower == kCaDataKey || lower == kInsecureKey;
}

// stat(2) with the outcome sorted into "there", "missing" and "failed".
enum class Lookup { kFound, kMissing, kFailed };
// Only ENOENT counts as missing. For "/a/f/x" where "/a/f" is a regular file, stat gives ENOTDIR,
// which is kFailed, so callers do not take a broken path for a file they may create. `error` is
// written in that case alone.
Lookup StatPath(const std::string& path, struct stat* st, std::string* error) {
  if (stat(path.c_str(), st) == 0) return Lookup::kFound;
  if (errno == ENOENT) return Lookup::kMissing;
  *error = ErrnoText("stat", path, errno);
  return Lookup::kFailed;
}

// A string field: missing and null give "", text gives its value, anything else is an error
// that names the key and the shape found (never the value, which may be a secret).
Status DecodeText(const YAML::Node& node, const std::string& where, std::string* out) {
  if (!node.IsDefined() || node.IsNull()) {
    out->clear();
    return Ok();
  }
  if (node.IsScalar()) {
    // The scalar's kind decides. One that is neither text nor null falls through to the error at
    // the end instead of being quietly turned into a string.
    ScalarKind kind = KindOf(node);
    if (kind == ScalarKind::kText) {
      *out = node.Scalar();
      return Ok();
    }
    if (kind == ScalarKind::kNull) {
      out->clear();
      return Ok();
    }
  }
  return Error("'" + where + "' must be a text, but the file has " + DescribeNode(node) + " there");
}

// A flag: missing and null give false; true/false as YAML writes them, nothing else.
Status DecodeFlag(const YAML::Node& node, const std::string& where, bool* out) {
  *out = false;
  if (!node.IsDefined() || node.IsNull()) return Ok();
  if (node.IsScalar()) {
    const std::string v = core::AsciiLower(node.Scalar());
    if (v == "true" || v == "false") {
      *out = v == "true";
      return Ok();
    }
  }
  return Error("'" + where + "' must be true or false, but the file has " + DescribeNode(node) + " there");
}

Result<SkeldaConfig> Decode(const YAML::Node& current, const YAML::Node& credentials) {
  SkeldaConfig config;
  SKELDA_TRY(DecodeText(current, kCurrentKey, &config.current_credential_name));
  if (!credentials.IsDefined() || credentials.IsNull()) {
    config.credentials_absent = true;
    return config;
  }
  if (!credentials.IsSequence()) {
    return Error(std::string("'") + kCredentialsKey + "' must be a list, but the file has " +
                 DescribeNode(credentials) + " there");
  }
  for (size_t i = 0; i < credentials.size(); ++i) {
    const YAML::Node item = credentials[i];
    const std::string where = std::string(kCredentialsKey) + "[" + std::to_string(i) + "]";
    if (!item.IsMap()) {
      return Error("'" + where + "' must be a mapping, but the file has " + DescribeNode(item) + " there");
    }
    Credential c;
    for (const auto& kv : item) {
      if (!kv.first.IsScalar()) continue;
      const std::string key = core::AsciiLower(kv.first.Scalar());
      if (key == kInsecureKey) {
        SKELDA_TRY(DecodeFlag(kv.second, where + "." + key, &c.insecure_skip_tls_verify));
        continue;
      }
      std::string* field = key == "name"            ? &c.name
                           : key == "username"      ? &c.username
                           : key == "password"      ? &c.password
                           : key == "serveraddress" ? &c.server_address
                           : key == kCaDataKey      ? &c.certificate_authority_data
                                                    : nullptr;
      if (field) SKELDA_TRY(DecodeText(kv.second, where + "." + key, field));
    }
    config.credentials.push_back(std::move(c));
  }
  return config;
}

Result<SkeldaConfig> DecodeReader(const ConfigReader& reader) {
  return Decode(reader.Get(kCurrentKey), reader.Get(kCredentialsKey));
}

bool SameCredential(const Credential& a, const Credential& b) {
  return a.name == b.name && a.username == b.username && a.password == b.password &&
         a.server_address == b.server_address && a.certificate_authority_data == b.certificate_authority_data &&
         a.insecure_skip_tls_verify == b.insecure_skip_tls_verify;
}

// The credentials as a YAML list, each entry's fields in one order. An entry keeps the other keys
// (a newer client's) of its entry in `kept` (the file's list as read), after the fields: the entry
// with the same values, else the first unused one of the same name, so a change made here does
// not drop what this version does not know.
YAML::Node EncodeCredentials(const std::vector<Credential>& credentials, const YAML::Node& kept = YAML::Node()) {
  std::vector<Credential> old;
  if (kept.IsDefined() && kept.IsSequence()) {
    auto decoded = Decode(YAML::Node(), kept);
    if (decoded.ok() && decoded->credentials.size() == kept.size()) old = std::move(decoded->credentials);
  }
  std::vector<bool> used(old.size());
  YAML::Node list(YAML::NodeType::Sequence);
  for (const Credential& c : credentials) {
    YAML::Node m(YAML::NodeType::Map);
    m["name"] = TextNode(c.name);
    m["username"] = TextNode(c.username);
    m["password"] = TextNode(c.password);
    m["serveraddress"] = TextNode(c.server_address);
    // Written only when set, so a file without them stays as an older version wrote it.
    if (!c.certificate_authority_data.empty()) m[kCaDataKey] = TextNode(c.certificate_authority_data);
    if (c.insecure_skip_tls_verify) m[kInsecureKey] = true;
    size_t i = 0;
    while (i < old.size() && (used[i] || !SameCredential(old[i], c))) ++i;
    if (i == old.size()) {
      i = 0;
      while (i < old.size() && (used[i] || old[i].name != c.name)) ++i;
    }
    if (i < old.size()) {
      used[i] = true;
      for (const auto& kv : kept[i]) {
        if (!kv.first.IsScalar()) continue;
        if (!IsCredentialKey(core::AsciiLower(kv.first.Scalar()))) m[kv.first.Scalar()] = kv.second;
      }
    }
    list.push_back(m);
  }
  return list;
}

void SetRecord(ConfigReader& reader, const std::string& current, const std::vector<Credential>& credentials) {
  // The old list is fetched as an argument, before Set replaces it, so a reader that has loaded
  // the file passes on the entries' extra keys. A fresh reader has none to offer.
  reader.Set(kCredentialsKey, EncodeCredentials(credentials, reader.Get(kCredentialsKey)));
  reader.SetString(kCurrentKey, current);
}

// The existence check before a configuration rewrite.
Status ConfigMustExist(const std::string& path) {
  struct stat st {};
  std::string err;
  switch (StatPath(path, &st, &err)) {
    case Lookup::kFound: return Ok();
    case Lookup::kMissing: return Error("config file does not exist at " + path);
    case Lookup::kFailed: break;
  }
  return Error("error checking config file: " + err);
}

// The lock lives in the returned object, so the caller has to keep it in a variable until its
// write is done.
Result<FileLock> LockConfig(const std::string& path) {
  auto lock = FileLock::Beside(path);
  if (!lock.ok()) return Error::Wrap("failed to lock config file", lock.error());
  return lock;
}

// Reads the configuration file with its own reader, under the caller's lock.
Result<SkeldaConfig> ReadForRewrite(ConfigReader& reader, const std::string& path) {
  // Filling the caller's reader matters as much as the decoded result: RewriteFile later sets the
  // new record in this same reader and writes the file from it.
  reader.SetConfigFile(path);
  if (auto st = reader.ReadInConfig(); !st.ok()) return Error::Wrap("failed to read config file", st.error());
  auto config = DecodeReader(reader);
  if (!config.ok()) return Error::Wrap("failed to unmarshal config file", config.error());
  return config;
}

}  // namespace

Result<DataPaths> GetDataPaths(const Env& env) {
  std::string base = env.Value("XDG_DATA_HOME");
  if (base.empty()) {
    auto home = HomeDir(env);
    if (!home.ok()) return Error::Wrap("Unable to determine user home directory", home.error());
    base = JoinPath(*home, ".local/share");
  }
  DataPaths p;
  p.dir = JoinPath(base, "skelda-cli");
  p.file = JoinPath(p.dir, "data.yaml");
  return p;
}

Result<std::string> DetermineConfigPath(const Env& env, const std::string& cfg_file, bool user_specified) {
  if (user_specified && !cfg_file.empty()) {
    auto abs = AbsPath(cfg_file);
    if (!abs.ok()) return Error::Wrap("failed to resolve absolute path for config file", abs.error());
    return abs;
  }
  if (std::string from_env = env.Value("SKELDA_CLI_CONFIG"); !from_env.empty()) {
    auto abs = AbsPath(from_env);
    if (!abs.ok()) {
      return Error::Wrap("failed to resolve absolute path for config file from SKELDA_CLI_CONFIG", abs.error());
    }
    return abs;
  }
  std::string base = env.Value("XDG_CONFIG_HOME");
  if (base.empty()) {
    auto home = HomeDir(env);
    if (!home.ok()) return Error::Wrap("unable to determine user home directory", home.error());
    base = JoinPath(*home, ".config");
  }
  auto abs = AbsPath(JoinPath(base, "skelda-cli/config.yaml"));
  if (!abs.ok()) return Error::Wrap("failed to resolve absolute path for default config file", abs.error());
  return abs;
}

Result<std::string> ReadDataFile(const std::string& data_file) {
  ConfigReader reader;
  reader.SetConfigFile(data_file);
  SKELDA_TRY(reader.ReadInConfig());
  return reader.GetString("configpath");
}

Status ApplyDataFile(const std::string& data_file, const std::string& config_path) {
  auto stored = ReadDataFile(data_file);
  // A file that cannot be read goes the same way as a missing one. CreateDataFile then creates it
  // if it is absent and leaves it alone if it exists, so a damaged data file does not stop the
  // program.
  if (!stored.ok()) return CreateDataFile(data_file, config_path);
  // The comparison is on plain text, so `config_path` should already be absolute, as the one from
  // DetermineConfigPath is.
  if (*stored != config_path) return UpdateDataFile(data_file, config_path);
  log::Debug("Data file already exists with the same config path: {}", config_path);
  return Ok();
}

Status CreateDataFile(const std::string& data_file, const std::string& config_path) {
  struct stat st {};
  std::string err;
  switch (StatPath(data_file, &st, &err)) {
    case Lookup::kFound: return Ok();  // even an unreadable one is left as it is
    case Lookup::kFailed: return Error("Error checking data file: " + err);
    case Lookup::kMissing: break;
  }
  if (auto mk = MakeDirs(DirName(data_file)); !mk.ok()) return Error::Wrap("Failed to create data directory", mk.error());
  auto abs = AbsPath(config_path);
  if (!abs.ok()) return Error::Wrap("Failed to resolve absolute path for config file", abs.error());
  ConfigReader reader;
  reader.SetString("configpath", *abs);
  // Another process may create the file after the stat above. Exclusive creation then gives false,
  // its file stays, and the call still succeeds; just the log line is left out.
  auto created = CreateFileExclusive(data_file, reader.Encode());
  if (!created.ok()) return Error::Wrap("Failed to write data file", created.error());
  if (*created) log::Info("Data file created at {} with configPath: {}", data_file, *abs);
  return Ok();
}

Status UpdateDataFile(const std::string& data_file, const std::string& new_config_path) {
  struct stat st {};
  std::string err;
  switch (StatPath(data_file, &st, &err)) {
    // Unlike CreateDataFile, an update insists on an existing file.
    case Lookup::kMissing: return Error("data file does not exist at " + data_file);
    case Lookup::kFailed: return Error("error checking data file: " + err);
    case Lookup::kFound: break;
  }
  auto abs = AbsPath(new_config_path);
  if (!abs.ok()) return Error::Wrap("failed to resolve absolute path for new config file", abs.error());
  ConfigReader reader;
  reader.SetConfigFile(data_file);
  // The present contents are loaded before the one key is set, so the write below starts from what
  // the file holds rather than from an empty reader.
  if (auto rd = reader.ReadInConfig(); !rd.ok()) return Error::Wrap("failed to read existing data file", rd.error());
  reader.SetString("configpath", *abs);
  if (auto wr = reader.WriteConfig(); !wr.ok()) return Error::Wrap("failed to write updated data file", wr.error());
  log::Info("Data file at {} updated with new configPath: {}", data_file, *abs);
  return Ok();
}

Status EnsureConfigFileExists(const std::string& config_path) {
  // The folder is made before the check, so a fresh system gets past the lookup with a plain
  // "missing" and a path that cannot be made a folder fails with its own message.
  if (auto mk = MakeDirs(DirName(config_path)); !mk.ok()) return Error::Wrap("failed to create config directory", mk.error());
  struct stat st {};
  std::string err;
  switch (StatPath(config_path, &st, &err)) {
    case Lookup::kFailed: return Error("error while checking config file: " + err);
    case Lookup::kFound:
      if (S_ISDIR(st.st_mode)) return Error("expected a file but found a directory at path: " + config_path);
      return Ok();
    case Lookup::kMissing: break;
  }
  return CreateConfigFile(config_path);
}

Status CreateConfigFile(const std::string& config_path) {
  struct stat st {};
  // Anything that can be found at the path, a directory included, ends the call with success;
  // EnsureConfigFileExists is the one that rejects directories. A failed lookup goes on, and the
  // steps below report the error.
  if (stat(config_path.c_str(), &st) == 0) return Ok();
  if (auto mk = MakeDirs(DirName(config_path)); !mk.ok()) return Error::Wrap("failed to create config directory", mk.error());
  ConfigReader reader;
  // Passing {} writes an empty list, not a null, so decoding the new file does not set
  // credentials_absent.
  SetRecord(reader, "", {});
  auto created = CreateFileExclusive(config_path, reader.Encode(), kConfigFileMode);
  if (!created.ok()) return Error::Wrap("failed to write config file", created.error());
  if (*created) log::Info("Config file created at {}", config_path);
  return Ok();
}

ConfigStore::ConfigStore(const Env& env) : env_(env), s_(new ConfigStoreState) {}
ConfigStore::~ConfigStore() { delete s_; }

Status ConfigStore::Read(const std::string& config_path) {
  ConfigStoreState& s = *s_;
  // Read takes the store lock itself, so a caller must not hold it. It refreshes the reader alone;
  // the decoded record changes when Init or LoadReadOnly stores it.
  std::unique_lock lock(s.mu);
  s.reader.SetConfigFile(config_path);
  if (auto st = s.reader.ReadInConfig(); !st.ok()) {
    return Error::WrapText("error reading config file: " + st.error().Text() + ". Please ensure the config file exists.",
                           st.error());
  }
  return Ok();
}

namespace {

// Records the configuration's path in the data file. The data file is only a record of the last
// run's choice: when the user named the configuration, a data file that cannot be written (no
// home, a read-only one) is skipped (a debug line) rather than failing the command.
Status RecordDataFile(const Env& env, const std::string& config_path, bool user_specified) {
  Status recorded = [&]() -> Status {
    auto paths = GetDataPaths(env);
    if (!paths.ok()) return paths.error();
    if (auto mk = MakeDirs(paths->dir); !mk.ok()) return Error::Wrap("failed to create data directory", mk.error());
    return ApplyDataFile(paths->file, config_path);
  }();
  if (recorded.ok() || !user_specified) return recorded;
  log::Debug("data file not written: {}", recorded.error().Text());
  return Ok();
}

}  // namespace

Status ConfigStore::Init(const std::string& cfg_file, bool user_specified, FileUse use) {
  ConfigStoreState& s = *s_;
  std::lock_guard once(s.init_mu);
  if (s.initialized) return Ok();

  const bool create = use == FileUse::kCreate;
  // The data paths are checked first, as the files are written in that order.
  if (create && (!user_specified || cfg_file.empty()))
    if (auto paths = GetDataPaths(env_); !paths.ok()) return paths.error();
  auto config_path = DetermineConfigPath(env_, cfg_file, user_specified);
  if (!config_path.ok() && !create) {
    // No home to find the file in: read-only, that is an empty configuration (a change fails).
    log::Debug("no configuration file: {}", config_path.error().Text());
    std::unique_lock lock(s.mu);
    s.config = SkeldaConfig{.credentials_absent = true};
    s.initialized = true;
    return Ok();
  }
  if (!config_path.ok()) return config_path.error();

  // An existing configuration is read and checked before anything is written, so a bad one
  // leaves the data file as it was.
  bool loaded = false;
  {
    struct stat st {};
    std::string err;
    switch (StatPath(*config_path, &st, &err)) {
      case Lookup::kFailed:
        // Read-only, a file that cannot be reached reads as absent: nothing is made to say why.
        if (!create) {
          log::Debug("config file not read: {}", err);
          break;
        }
        // A parent that is a file or cannot be entered fails the directory step first.
        if (auto mk = MakeDirs(DirName(*config_path)); !mk.ok())
          return Error::Wrap("failed to create config directory", mk.error());
        return Error("error while checking config file: " + err);
      case Lookup::kFound:
        if (S_ISDIR(st.st_mode)) return Error("expected a file but found a directory at path: " + *config_path);
        SKELDA_TRY(Read(*config_path));
        loaded = true;
        break;
      case Lookup::kMissing: break;
    }
  }
  Result<SkeldaConfig> config = SkeldaConfig{.credentials_absent = true};
  if (loaded) {
    std::shared_lock lock(s.mu);
    config = DecodeReader(s.reader);
  }
  if (!config.ok()) return Error::Wrap("failed to unmarshal config file", config.error());

  if (create) {
    SKELDA_TRY(RecordDataFile(env_, *config_path, user_specified));
    if (!loaded) {
      SKELDA_TRY(EnsureConfigFileExists(*config_path));
      SKELDA_TRY(Read(*config_path));
      std::shared_lock lock(s.mu);
      config = DecodeReader(s.reader);
    }
    if (!config.ok()) return Error::Wrap("failed to unmarshal config file", config.error());
  }

  std::unique_lock lock(s.mu);
  s.config = std::move(*config);
  s.data = SkeldaData{*config_path};
  s.deferred = !create;
  s.user_specified = user_specified;
  s.initialized = true;
  return Ok();
}

Status ConfigStore::CreateDeferred() {
  ConfigStoreState& s = *s_;
  std::string path;
  bool user_specified = false;
  {
    std::shared_lock lock(s.mu);
    if (!s.deferred || !s.data) return Ok();
    path = s.data->config_path;
    user_specified = s.user_specified;
  }
  SKELDA_TRY(RecordDataFile(env_, path, user_specified));
  SKELDA_TRY(EnsureConfigFileExists(path));
  std::unique_lock lock(s.mu);
  s.deferred = false;
  return Ok();
}

Status ConfigStore::LoadReadOnly(const std::string& config_path) {
  ConfigStoreState& s = *s_;
  // Loads an existing file without creating folders, a configuration or a data file. Errors come
  // back to the caller instead of ending the process, and after a decoding error the earlier
  // `config` and `data` stay.
  SKELDA_TRY(Read(config_path));
  std::unique_lock lock(s.mu);
  auto config = DecodeReader(s.reader);
  if (!config) return Error::Wrap("failed to unmarshal config file", config.error());
  s.config = std::move(*config);
  s.data = SkeldaData{config_path};
  return Ok();
}

Result<SkeldaConfig> ConfigStore::Current() const {
  ConfigStoreState& s = *s_;
  std::shared_lock lock(s.mu);
  if (!s.config) return Error("configuration is not yet initialized");
  // The caller gets a copy made under the lock, so it can be used after the lock is gone, and
  // changing it does not affect the store. Update is the way to save a change.
  return *s.config;
}

Result<SkeldaData> ConfigStore::Data() const {
  ConfigStoreState& s = *s_;
  std::shared_lock lock(s.mu);
  if (!s.data) return Error("SkeldaData is not yet initialized");
  return *s.data;
}

namespace {

// Under the configuration's file lock: re-reads the file at `path` (decoding it when the change
// starts from what is on disk), lets `change` set the record, and writes it back atomically.
Result<SkeldaConfig> RewriteFile(const std::string& path, bool decode,
                                 const std::function<Status(SkeldaConfig&)>& change) {
  // Checked before locking, because taking the lock creates a lock file, and a mistyped path
  // should not leave one behind.
  SKELDA_TRY(ConfigMustExist(path));
  // The lock must be taken before the read and stay held past the write. Otherwise two processes
  // could both read the old list, each add an entry, and the later write would lose the earlier
  // one.
  auto file_lock = LockConfig(path);
  if (!file_lock.ok()) return file_lock.error();
  ConfigReader reader;
  SkeldaConfig config;
  if (decode) {
    auto read = ReadForRewrite(reader, path);
    if (!read.ok()) return read.error();
    config = std::move(*read);
  } else {
    // The record is not decoded when `change` replaces it whole, so wrong field types in the old
    // file do not block the update. The file is still read, to carry over what the record does not
    // cover.
    reader.SetConfigFile(path);
    if (auto rd = reader.ReadInConfig(); !rd.ok()) return Error::Wrap("failed to read config file", rd.error());
  }
  // An error from `change` leaves the function before anything is written, so the file stays as it
  // was.
  SKELDA_TRY(change(config));
  SetRecord(reader, config.current_credential_name, config.credentials);
  if (auto wr = reader.WriteConfig(kConfigFileMode, kConfigKeptBits); !wr.ok())
    return Error::Wrap("failed to write updated config file", wr.error());
  return config;
}

// Under the store lock too: the rewritten record becomes the in-memory record.
Status RewriteConfig(ConfigStoreState& s, bool decode, const std::function<Status(SkeldaConfig&)>& change) {
  // The store lock is held across the file lock, the callback and the write. `change` must
  // therefore not call back into this store, for example through Current or GetString, as it would
  // wait for itself.
  std::unique_lock lock(s.mu);
  if (!s.data) return Error("skelda data is nil \u2013 check that your config initialization completed");
  const std::string path = s.data->config_path;
  auto config = RewriteFile(path, decode, change);
  // The in-memory record is replaced after the write has succeeded, so a failed write leaves it at
  // its former value.
  if (!config.ok()) return config.error();
  s.config = std::move(*config);
  s.config->credentials_absent = false;  // the file has the list now
  log::Info("Updated config file at {}", path);
  return Ok();
}

}  // namespace

Status ConfigStore::Update(const SkeldaConfig& config) {
  SKELDA_TRY(CreateDeferred());
  return RewriteConfig(*s_, false, [&](SkeldaConfig& c) {
    c = config;
    return Ok();
  });
}

Status ConfigStore::UpdateWith(const std::function<Status(SkeldaConfig&)>& change) {
  SKELDA_TRY(CreateDeferred());
  return RewriteConfig(*s_, true, change);
}

Result<Credential> ConfigStore::CredentialNamed(const std::string& name) const {
  // Works on a copy from Current, so no lock is held during the search. The first entry with the
  // name wins if there are several.
  auto config = Current();
  if (!config.ok()) return Error::Wrap("failed to get current Skelda configuration", config.error());
  if (config->credentials_absent) return Error("current Skelda configuration or credentials are not initialized");
  for (const Credential& c : config->credentials)
    if (c.name == name) return c;
  return Error("credential with name '" + name + "' not found");
}

Status AddCredentialsToConfigFile(const Credential& credential, const std::string& config_path) {
  auto written = RewriteFile(config_path, true, [&](SkeldaConfig& config) {
    config.credentials.push_back(credential);
    config.current_credential_name = credential.name;
    return Ok();
  });
  if (!written.ok()) return written.error();
  log::Info("Added credential '{}' to config file at {}", credential.name, config_path);
  return Ok();
}

Status UpdateCredentialsInConfigFile(const Credential& credential, const std::string& config_path) {
  auto written = RewriteFile(config_path, true, [&](SkeldaConfig& config) -> Status {
    for (Credential& c : config.credentials) {
      if (c.name == credential.name) {
        c = credential;
        config.current_credential_name = credential.name;
        return Ok();
      }
    }
    return Error("credential with name '" + credential.name + "' not found");
  });
  if (!written.ok()) return written.error();
  log::Info("Updated credential '{}' in config file at {}.", credential.name, config_path);
  log::Info("Switched to context '{}'", credential.name);
  return Ok();
}

namespace internal {

Result<SkeldaConfig> DecodeConfigText(std::string_view yaml_text) {
  ConfigReader reader;
  SKELDA_TRY(reader.ReadFromString(yaml_text));
  return DecodeReader(reader);
}

}  // namespace internal

void ConfigStore::ResetForTesting() {
  ConfigStoreState& s = *s_;
  std::lock_guard once(s.init_mu);
  std::unique_lock lock(s.mu);
  s.config.reset();
  s.data.reset();
  s.reader = ConfigReader();
  s.initialized = false;
  s.deferred = false;
}

std::string SanitizeServerAddress(std::string_view server) {
  // Byte-wise is the same as per character: every byte of a multi-byte UTF-8 character is
  // outside ASCII, and a run of replaced characters collapses into one dash anyway.
  std::string out;
  bool dash = false;
  for (unsigned char c : server) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (keep) {
      out += static_cast<char>(c);
      dash = false;
    } else if (!dash) {
      out += '-';
      dash = true;
    }
  }
  // Dashes at the ends are cut: "host:8080/" first gives "host-8080-" and then "host-8080". Input
  // without a letter or digit gives "".
  size_t b = out.find_first_not_of('-');
  if (b == std::string::npos) return "";
  size_t e = out.find_last_not_of('-');
  return out.substr(b, e - b + 1);
}

std::string DefaultCredentialName(std::string_view username, std::string_view server) {
  // The user name is taken as it is and only the server part is cleaned: "user" and "host:8080"
  // give "user@host-8080".
  std::string out(username);
  out += '@';
  out += SanitizeServerAddress(server);
  return out;
}

std::string FormatUrl(std::string_view url) {
  std::string out;
  if (!url.starts_with("http://") && !url.starts_with("https://")) out = "https://";
  out += url;
  while (!out.empty() && out.back() == '/') out.pop_back();
  size_t b = out.find_first_not_of('/');
  return b == std::string::npos ? "" : out.substr(b);
}

std::string ConfigStore::GetString(std::string_view key) const {
  ConfigStoreState& s = *s_;
  std::shared_lock lock(s.mu);
  return s.reader.GetString(key);
}

}  // namespace skelda::store
