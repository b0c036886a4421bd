// Tests of the configuration store: paths, first and later runs, failure messages, credential
// writes, the in-memory records, and concurrent writers.
#include "store/config.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "core/env.hpp"
#include "core/testing/temp_dir.hpp"
#include "store/config_reader.hpp"

namespace skelda::store {
namespace {

using ::testing::ContainsRegex;
using ::testing::ExitedWithCode;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// SetUp saves and clears these four, and TearDown puts them back. A variable that steers the store
// but is left out here would let the caller's own settings reach the tests.
constexpr const char* kEnvVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "SKELDA_CLI_CONFIG"};
// The exact bytes a first run writes. The empty name is quoted because a bare key with nothing
// after it would read as null instead of a text.
constexpr const char* kFreshConfig = "credentials: []\ncurrent-credential-name: \"\"\n";

// No value removes the variable, while an empty string sets it to empty. The path table needs both
// states, since "unset" and "set but empty" are separate cases there.
void SetEnv(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

// Every test runs with HOME in a fresh folder, no other variable of the store set, a clean
// store, and the log captured (and also written to standard error, for the death tests).
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : kEnvVars) {
      const char* cur = std::getenv(v);
      saved_env_[v] = cur ? std::optional<std::string>(cur) : std::nullopt;
      unsetenv(v);
    }
    home_ = dir_ / "home";
    std::filesystem::create_directories(home_);
    chmod(home_.c_str(), 0755);
    setenv("HOME", home_.c_str(), 1);
    saved_cwd_ = std::filesystem::current_path();
    old_umask_ = umask(022);
    store_ = std::make_unique<ConfigStore>(SystemEnv());
    auto capture = std::make_shared<spdlog::sinks::ostream_sink_mt>(log_);
    auto err = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    auto logger = std::make_shared<spdlog::logger>("test", spdlog::sinks_init_list{capture, err});
    logger->set_pattern("%l %v");
    logger->set_level(spdlog::level::debug);
    spdlog::set_default_logger(logger);
  }
  void TearDown() override {
    std::filesystem::current_path(saved_cwd_);
    umask(old_umask_);
    for (auto& [k, v] : saved_env_) SetEnv(k.c_str(), v);
  }

  std::string DefaultConfig() const { return home_ + "/.config/skelda-cli/config.yaml"; }
  std::string DataFile() const { return home_ + "/.local/share/skelda-cli/data.yaml"; }
  std::string Log() const { return log_.str(); }
  void ClearLog() { log_.str(""); }
  // Init on the test's store (over the process's environment, which the tests set); a failure
  // fails the test.
  void InitConfig(const std::string& cfg, bool given, FileUse use = FileUse::kCreate) {
    Status st = store_->Init(cfg, given, use);
    EXPECT_TRUE(st.ok()) << st.error().Text();
  }
  // The error text of Init, "" when it succeeds.
  std::string InitError(const std::string& cfg, bool given, FileUse use = FileUse::kCreate) {
    Status st = store_->Init(cfg, given, use);
    return st.ok() ? "" : st.error().Text();
  }
  // Init on a new store, as a new process would.
  void Reinit(const std::string& cfg = "", bool given = false) {
    store_ = std::make_unique<ConfigStore>(SystemEnv());
    InitConfig(cfg, given);
  }

  TempDir dir_;
  std::string home_;
  std::ostringstream log_;
  std::unique_ptr<ConfigStore> store_;

 private:
  // An empty optional records that a variable was not set, so TearDown removes it again instead of
  // leaving it behind as an empty string.
  std::map<std::string, std::optional<std::string>> saved_env_;
  std::filesystem::path saved_cwd_;
  mode_t old_umask_ = 0;
};

TEST_F(ConfigTest, FirstRunCreatesBothFilesAndASecondRunWritesAndLogsNothing) {
  InitConfig("", false);
  EXPECT_EQ(ReadFile(DataFile()), "configpath: " + DefaultConfig() + "\n");
  EXPECT_EQ(ReadFile(DefaultConfig()), kFreshConfig);
  EXPECT_EQ(testing::ModeOf(DefaultConfig()), 0600u);
  EXPECT_EQ(testing::ModeOf(DataFile()), 0644u);
  EXPECT_EQ(Log(), "info Data file created at " + DataFile() + " with configPath: " + DefaultConfig() +
                       "\ninfo Config file created at " + DefaultConfig() + "\n");
  auto data = store_->Data();
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data->config_path, DefaultConfig());
  auto config = store_->Current();
  ASSERT_TRUE(config.ok());
  EXPECT_EQ(config->current_credential_name, "");
  EXPECT_TRUE(config->credentials.empty());
  EXPECT_FALSE(config->credentials_absent);

  // A later call in the same process does nothing, whatever it is given.
  InitConfig(dir_ / "other.yaml", true);
  EXPECT_EQ(store_->Data()->config_path, DefaultConfig());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "other.yaml"));

  struct stat before_cfg {}, before_data {}, after_cfg {}, after_data {};
  stat(DefaultConfig().c_str(), &before_cfg);
  stat(DataFile().c_str(), &before_data);
  auto entries_before = std::distance(std::filesystem::directory_iterator(home_ + "/.config/skelda-cli"), {});
  ClearLog();
  Reinit();
  stat(DefaultConfig().c_str(), &after_cfg);
  stat(DataFile().c_str(), &after_data);
  EXPECT_EQ(before_cfg.st_ino, after_cfg.st_ino);
  EXPECT_EQ(before_cfg.st_mtim.tv_nsec, after_cfg.st_mtim.tv_nsec);
  EXPECT_EQ(before_data.st_ino, after_data.st_ino);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home_ + "/.config/skelda-cli"), {}), entries_before)
      << "not even a lock file is made by a run that changes nothing";
  EXPECT_EQ(Log(), "debug Data file already exists with the same config path: " + DefaultConfig() + "\n");
}

TEST_F(ConfigTest, ConfigPathRules) {
  const std::string cwd = dir_ / "cwd";
  std::filesystem::create_directories(cwd);
  std::filesystem::current_path(cwd);
  struct Case {
    const char* name;
    std::optional<std::string> env, xdg;
    std::string flag;
    bool given;
    std::string want;
  };
  const Case cases[] = {
      {"default under HOME", {}, {}, "", false, DefaultConfig()},
      {"XDG_CONFIG_HOME", {}, dir_ / "xdg", "", false, dir_ / "xdg/skelda-cli/config.yaml"},
      {"relative XDG_CONFIG_HOME", {}, "rel/", "", false, cwd + "/rel/skelda-cli/config.yaml"},
      {"empty XDG_CONFIG_HOME", {}, "", "", false, DefaultConfig()},
      {"relative flag, cleaned", "/env.yaml", {}, "./sub/../my.yaml", true, cwd + "/my.yaml"},
      {"flag wins over the variable", "/env.yaml", {}, "/abs//flag.yaml", true, "/abs/flag.yaml"},
      {"flag value not set explicitly", "/env.yaml", {}, "/flag.yaml", false, "/env.yaml"},
      {"explicit empty flag falls through", "/env.yaml", {}, "", true, "/env.yaml"},
      {"relative variable", "../e.yaml", {}, "", false, dir_ / "e.yaml"},
      {"empty variable", "", "/x", "", false, "/x/skelda-cli/config.yaml"},
  };
  for (const Case& c : cases) {
    SetEnv("SKELDA_CLI_CONFIG", c.env);
    SetEnv("XDG_CONFIG_HOME", c.xdg);
    auto got = DetermineConfigPath(SystemEnv(), c.flag, c.given);
    ASSERT_TRUE(got.ok()) << c.name << ": " << got.error().Text();
    EXPECT_EQ(*got, c.want) << c.name;
  }
}

TEST_F(ConfigTest, PathFailureMessages) {
  // The current directory is gone: relative paths cannot be made absolute.
  std::filesystem::create_directories(dir_ / "gone");
  std::filesystem::current_path(dir_ / "gone");
  std::filesystem::remove(dir_ / "gone");
  auto r = DetermineConfigPath(SystemEnv(), "rel.yaml", true);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Text(), "failed to resolve absolute path for config file: getwd: no such file or directory");
  setenv("SKELDA_CLI_CONFIG", "rel.yaml", 1);
  r = DetermineConfigPath(SystemEnv(), "", false);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Text(),
            "failed to resolve absolute path for config file from SKELDA_CLI_CONFIG: getwd: no such file or directory");
  unsetenv("SKELDA_CLI_CONFIG");
  setenv("XDG_CONFIG_HOME", "rel", 1);
  r = DetermineConfigPath(SystemEnv(), "", false);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Text(), "failed to resolve absolute path for default config file: getwd: no such file or directory");

  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  r = DetermineConfigPath(SystemEnv(), "", false);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Text(), "unable to determine user home directory: $HOME is not defined");
  auto d = GetDataPaths(SystemEnv());
  ASSERT_FALSE(d.ok());
  EXPECT_EQ(d.error().Text(), "Unable to determine user home directory: $HOME is not defined");
  setenv("XDG_DATA_HOME", "/data", 1);
  d = GetDataPaths(SystemEnv());
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(d->file, "/data/skelda-cli/data.yaml");
  EXPECT_EQ(d->dir, "/data/skelda-cli");
}

// ApplyDataFile swaps the stored path and keeps unknown keys, with their names in lower case
// (Extra becomes extra). A data file that does not parse is no error: the call succeeds, writes
// nothing and logs nothing.
TEST_F(ConfigTest, DataFileIsUpdatedForANewConfigPathAndLeftAloneWhenItIsNotYaml) {
  const std::string df = dir_ / "data/data.yaml";
  WriteFile(df, "configpath: /old.yaml\nExtra: kept\n");
  ASSERT_TRUE(ApplyDataFile(df, "/new.yaml").ok());
  EXPECT_EQ(ReadFile(df), "configpath: /new.yaml\nextra: kept\n");
  EXPECT_EQ(Log(), "info Data file at " + df + " updated with new configPath: /new.yaml\n");

  ClearLog();
  WriteFile(df, "configpath: [unclosed\n");
  ASSERT_TRUE(ApplyDataFile(df, "/new.yaml").ok());
  EXPECT_EQ(ReadFile(df), "configpath: [unclosed\n");
  EXPECT_EQ(Log(), "");

  // The update form needs an existing file and does not create one. The create form below fails
  // earlier, at the lookup, because a plain file stands where the parent folder should be.
  auto st = UpdateDataFile(dir_ / "none.yaml", "/x.yaml");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(), "data file does not exist at " + (dir_ / "none.yaml"));
  WriteFile(dir_ / "file", "");
  st = CreateDataFile(dir_ / "file/data.yaml", "/x.yaml");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(), "Error checking data file: stat " + (dir_ / "file/data.yaml") + ": not a directory");
}

TEST_F(ConfigTest, ConfigFileChecksAndCreationFailures) {
  std::filesystem::create_directories(dir_ / "folder.yaml");
  auto st = EnsureConfigFileExists(dir_ / "folder.yaml");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(), "expected a file but found a directory at path: " + (dir_ / "folder.yaml"));

  WriteFile(dir_ / "plain", "");
  // The message names "plain", the path component that is in the way, and not the deeper folder
  // that was asked for.
  st = EnsureConfigFileExists(dir_ / "plain/sub/config.yaml");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(), "failed to create config directory: mkdir " + (dir_ / "plain") + ": not a directory");

  // A link to itself makes stat fail with a loop error. That must be reported as such and not
  // taken for a missing file, which would lead to an attempt to create one.
  std::filesystem::create_symlink("loop.yaml", dir_ / "loop.yaml");
  st = EnsureConfigFileExists(dir_ / "loop.yaml");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(),
            "error while checking config file: stat " + (dir_ / "loop.yaml") + ": too many levels of symbolic links");

  // A dangling symlink into a missing folder: the lookup says "missing", the write fails.
  std::filesystem::create_symlink(dir_ / "nowhere/config.yaml", dir_ / "dangling.yaml");
  st = EnsureConfigFileExists(dir_ / "dangling.yaml");
  ASSERT_FALSE(st.ok());
  // The link is followed before writing, so the error names the target's folder "nowhere/" and not
  // dangling.yaml. Only the start is compared because the rest of the text is not fixed here.
  EXPECT_TRUE(st.error().Text().starts_with("failed to write config file: open " + (dir_ / "nowhere/")))
      << st.error().Text();
  EXPECT_EQ(Log(), "");
}

// An error gives the key's path and the kind of value found, but not the value, so a password is
// not printed. Indexes count from zero, making the second entry credentials[1], and keys appear in
// lower case even when the file has "Name". An unquoted 12345 is a number and is refused as a
// password.
TEST_F(ConfigTest, WrongShapesAreNamedWithoutShowingValues) {
  struct Case {
    const char* yaml;
    const char* error;
  };
  const Case cases[] = {
      {"credentials: {a: 1}\n", "'credentials' must be a list, but the file has a mapping there"},
      {"credentials: [x]\n", "'credentials[0]' must be a mapping, but the file has a text there"},
      {"credentials:\n  - name: a\n  - [b]\n", "'credentials[1]' must be a mapping, but the file has a list there"},
      {"credentials:\n  - name: a\n    password: 12345\n",
       "'credentials[0].password' must be a text, but the file has a number there"},
      {"credentials:\n  - Name: {x: 1}\n", "'credentials[0].name' must be a text, but the file has a mapping there"},
      {"current-credential-name: [a]\n", "'current-credential-name' must be a text, but the file has a list there"},
      {"current-credential-name: true\n", "'current-credential-name' must be a text, but the file has a boolean there"},
  };
  for (const Case& c : cases) {
    auto r = internal::DecodeConfigText(c.yaml);
    ASSERT_FALSE(r.ok()) << c.yaml;
    EXPECT_EQ(r.error().Text(), c.error) << c.yaml;
  }
}

// Keys match in any letter case, and unknown ones such as "other" are skipped. An empty file, a
// bare "credentials:" and "~" all count as absent, while "[]" is a present, empty list;
// GetCredentials depends on that difference.
TEST_F(ConfigTest, DecodingMatchesKeysWithoutRegardToCaseAndTellsAbsentFromEmpty) {
  auto r = internal::DecodeConfigText(
      "Credentials:\n  - NAME: a@h\n    UserName: u\n    PassWord: 'p'\n    ServerAddress: https://h\n"
      "    other: ignored\nCURRENT-credential-name: a@h\n");
  ASSERT_TRUE(r.ok()) << r.error().Text();
  EXPECT_EQ(r->current_credential_name, "a@h");
  ASSERT_EQ(r->credentials.size(), 1u);
  const Credential& c = r->credentials[0];
  EXPECT_EQ(c.name + "|" + c.username + "|" + c.password + "|" + c.server_address, "a@h|u|p|https://h");

  for (const char* absent : {"", "credentials:\n", "credentials: ~\n"}) {
    auto a = internal::DecodeConfigText(absent);
    ASSERT_TRUE(a.ok());
    EXPECT_TRUE(a->credentials_absent) << absent;
  }
  // A null current name is accepted and reads as an empty text, unlike a number, list or boolean,
  // which is an error.
  auto empty = internal::DecodeConfigText("credentials: []\ncurrent-credential-name:\n");
  ASSERT_TRUE(empty.ok());
  EXPECT_FALSE(empty->credentials_absent);
  EXPECT_EQ(empty->current_credential_name, "");
}

// Failures of Init: the error returned (the process goes on), and no file written.
TEST_F(ConfigTest, InitFailuresAreReturnedAndLeaveFilesUntouched) {
  std::filesystem::create_directories(dir_ / "folder");
  EXPECT_THAT(InitError(dir_ / "folder", true),
              ContainsRegex("expected a file but found a directory at path: " + (dir_ / "folder")));

  WriteFile(dir_ / "bad.yaml", "credentials: [\n");
  EXPECT_THAT(InitError(dir_ / "bad.yaml", true),
              ContainsRegex("error reading config file: yaml: line [0-9]+, column [0-9]+: .*\\. Please ensure the "
                            "config file exists\\."));
  EXPECT_EQ(ReadFile(dir_ / "bad.yaml"), "credentials: [\n");

  WriteFile(dir_ / "shape.yaml", "credentials: 7\n");
  EXPECT_THAT(
      InitError(dir_ / "shape.yaml", true),
      ContainsRegex("failed to unmarshal config file: 'credentials' must be a list, but the file has a number there"));
  EXPECT_FALSE(std::filesystem::exists(DataFile())) << "the data file must not point at a bad configuration";

  // The parent of the configuration path is a file: the directory step names it.
  WriteFile(dir_ / "plain", "");
  EXPECT_THAT(InitError(dir_ / "plain/config.yaml", true),
              ContainsRegex("failed to create config directory: mkdir " + (dir_ / "plain") + ": not a directory"));
  EXPECT_FALSE(std::filesystem::exists(DataFile()));

  WriteFile(dir_ / "locked.yaml", "credentials: []\n");
  chmod((dir_ / "locked.yaml").c_str(), 0);
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::exit(3);
        std::fprintf(stderr, "%s\n", InitError(dir_ / "locked.yaml", true).c_str());
        std::exit(1);
      },
      ExitedWithCode(1),
      "error reading config file: open " + (dir_ / "locked.yaml") +
          ": permission denied\\. Please ensure the config file exists\\.");

  unsetenv("HOME");
  EXPECT_THAT(InitError("", false), ContainsRegex("Unable to determine user home directory: \\$HOME is not defined"));
  setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  EXPECT_THAT(InitError("", false), ContainsRegex("unable to determine user home directory: \\$HOME is not defined"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data"));

  setenv("HOME", home_.c_str(), 1);
  WriteFile(dir_ / "file", "");
  setenv("XDG_DATA_HOME", (dir_ / "file").c_str(), 1);
  EXPECT_THAT(InitError("", false),
              ContainsRegex("failed to create data directory: mkdir " + (dir_ / "file") + ": not a directory"));
}

TEST_F(ConfigTest, AccessorsBeforeInitialisation) {
  auto c = store_->Current();
  ASSERT_FALSE(c.ok());
  EXPECT_EQ(c.error().Text(), "configuration is not yet initialized");
  auto d = store_->Data();
  ASSERT_FALSE(d.ok());
  EXPECT_EQ(d.error().Text(), "SkeldaData is not yet initialized");
  auto g = store_->CredentialNamed("x");
  ASSERT_FALSE(g.ok());
  EXPECT_EQ(g.error().Text(), "failed to get current Skelda configuration: configuration is not yet initialized");
  auto u = store_->Update({});
  ASSERT_FALSE(u.ok());
  EXPECT_EQ(u.error().Text(), "skelda data is nil \u2013 check that your config initialization completed");
}

// The order is name, username, password, server address. It is positional, so reordering the
// fields of Credential would silently mix them up here.
Credential Cred(const std::string& name, const std::string& user = "u") {
  return {name, user, "enc==", "https://h"};
}

TEST_F(ConfigTest, AddAndUpdateCredentialsRewriteTheFileButNotTheLoadedRecord) {
  const std::string path = dir_ / "real/config.yaml";
  WriteFile(path, "Output-Format: yaml\nextra:\n  Z: 1\n  a: [x]\n");
  std::filesystem::create_symlink(path, dir_ / "link.yaml");
  InitConfig(dir_ / "link.yaml", true);
  EXPECT_TRUE(store_->Current()->credentials_absent);
  auto absent = store_->CredentialNamed("a");
  ASSERT_FALSE(absent.ok());
  EXPECT_EQ(absent.error().Text(), "current Skelda configuration or credentials are not initialized");

  ClearLog();
  const std::string link = dir_ / "link.yaml";
  ASSERT_TRUE(AddCredentialsToConfigFile(Cred("a@h", "first"), link).ok());
  ASSERT_TRUE(AddCredentialsToConfigFile(Cred("a@h", "second"), link).ok());  // no duplicate check
  ASSERT_TRUE(AddCredentialsToConfigFile(Cred("b@h"), link).ok());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(path),
            "credentials:\n"
            "  - name: a@h\n    username: first\n    password: enc==\n    serveraddress: https://h\n"
            "  - name: a@h\n    username: second\n    password: enc==\n    serveraddress: https://h\n"
            "  - name: b@h\n    username: u\n    password: enc==\n    serveraddress: https://h\n"
            "current-credential-name: b@h\nextra:\n  a:\n    - x\n  z: 1\noutput-format: yaml\n");
  EXPECT_EQ(Log(), "info Added credential 'a@h' to config file at " + link + "\ninfo Added credential 'a@h' to config file at " +
                       link + "\ninfo Added credential 'b@h' to config file at " + link + "\n");
  EXPECT_TRUE(store_->Current()->credentials_absent) << "the loaded record stays as it was";

  ClearLog();
  ASSERT_TRUE(UpdateCredentialsInConfigFile({"a@h", "third", "new==", "http://h2"}, link).ok());
  EXPECT_EQ(Log(), "info Updated credential 'a@h' in config file at " + link + ".\ninfo Switched to context 'a@h'\n");
  auto missing = UpdateCredentialsInConfigFile(Cred("A@h"), link);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Text(), "credential with name 'A@h' not found");

  Reinit(link, true);
  auto first = store_->CredentialNamed("a@h");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first->username + " " + first->password + " " + first->server_address, "third new== http://h2");
  EXPECT_EQ(store_->Current()->credentials[1].username, "second");
  EXPECT_EQ(store_->Current()->current_credential_name, "a@h");
  auto none = store_->CredentialNamed("A@H");
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().Text(), "credential with name 'A@H' not found");
}

TEST_F(ConfigTest, CredentialWriteFailuresLeaveTheFileAsItWas) {
  const std::string path = dir_ / "config.yaml";
  auto st = AddCredentialsToConfigFile(Cred("a"), path);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(), "config file does not exist at " + path);
  EXPECT_FALSE(std::filesystem::exists(path + ".lock"));

  struct Case {
    const char* file;
    const char* error_start;
  };
  const Case cases[] = {
      {"credentials: [\n", "failed to read config file: yaml: line "},
      {"credentials: {}\n", "failed to unmarshal config file: 'credentials' must be a list"},
  };
  for (const Case& c : cases) {
    WriteFile(path, c.file);
    for (auto* op : {&AddCredentialsToConfigFile, &UpdateCredentialsInConfigFile}) {
      st = op(Cred("a"), path);
      ASSERT_FALSE(st.ok());
      EXPECT_TRUE(st.error().Text().starts_with(c.error_start)) << st.error().Text();
      EXPECT_EQ(ReadFile(path), c.file);
    }
  }
  // The public forms return the failure for the command to print (no silent exit).
  auto missing = AddCredentialsToConfigFile(Cred("a"), dir_ / "none.yaml");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Text(), "config file does not exist at " + (dir_ / "none.yaml"));
  auto bad = UpdateCredentialsInConfigFile(Cred("a"), path);
  ASSERT_FALSE(bad.ok());
  EXPECT_TRUE(bad.error().Text().starts_with("failed to unmarshal config file: ")) << bad.error().Text();
}

TEST_F(ConfigTest, UpdateConfigFileWritesTheRecordKeepsOtherKeysAndReplacesTheLoadedOne) {
  const std::string path = dir_ / "config.yaml";
  WriteFile(path, "credentials: []\ncurrent-credential-name: \"\"\nzz: keep\n");
  InitConfig(path, true);
  SkeldaConfig config = *store_->Current();
  config.credentials = {Cred("one"), Cred("two")};
  config.current_credential_name = "two";
  ClearLog();
  ASSERT_TRUE(store_->Update(config).ok());
  EXPECT_EQ(Log(), "info Updated config file at " + path + "\n");
  EXPECT_EQ(store_->Current()->current_credential_name, "two");
  EXPECT_EQ(store_->CredentialNamed("one")->name, "one");
  auto decoded = internal::DecodeConfigText(ReadFile(path));
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded->credentials.size(), 2u);
  EXPECT_TRUE(ReadFile(path).ends_with("current-credential-name: two\nzz: keep\n")) << ReadFile(path);

  std::filesystem::remove(path);
  config.current_credential_name = "one";
  auto st = store_->Update(config);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(), "config file does not exist at " + path);
  EXPECT_EQ(store_->Current()->current_credential_name, "two") << "a failed update changes nothing";
  WriteFile(path, "a: [\n");
  st = store_->Update(config);
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(st.error().Text().starts_with("failed to read config file: yaml: ")) << st.error().Text();
}

TEST_F(ConfigTest, AnyKeyOfTheFileIsRead) {
  const std::string path = dir_ / "config.yaml";
  WriteFile(path, "output-format: yaml\n");
  EXPECT_EQ(store_->GetString("output-format"), "");
  InitConfig(path, true);
  EXPECT_EQ(store_->GetString("OUTPUT-format"), "yaml");
  EXPECT_EQ(store_->GetString("config"), "") << "the store reads no flag";
}

// Each run of bytes other than ASCII letters and digits becomes one dash, and dashes at the ends
// are dropped: "--a__b--" gives "a-b", and "://..//" leaves nothing. Letter case is kept.
TEST(ServerTextTest, SanitizeServerAddress) {
  // A hex escape takes in as many hex digits as follow it, so a new case with a letter from a to f
  // right after such an escape needs a split string.
  const std::pair<const char*, const char*> cases[] = {
      {"--a__b--", "a-b"},
      {"https://Registry.Example.com:8443/", "https-Registry-Example-com-8443"},
      {"h\xC3\xA9llo-w\xC3\xB6rld", "h-llo-w-rld"},  // non-ASCII letters become dashes and merge
      {"\xC3\xA9x\xC3\xA9", "x"},
      {"://..//", ""},
      {"", ""},
      {"ABC123", "ABC123"},
  };
  for (auto [in, want] : cases) EXPECT_EQ(SanitizeServerAddress(in), want) << in;
  EXPECT_EQ(DefaultCredentialName("admin", "http://localhost:8080"), "admin@http-localhost-8080");
}

TEST(ServerTextTest, FormatUrl) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://h.example/", "http://h.example"},
      {"h.example//", "https://h.example"},
      {"HTTPS://h.example", "https://HTTPS://h.example"},
      {"https://h.example", "https://h.example"},
      {"/path/", "https:///path"},
      {"", "https:"},
  };
  for (auto [in, want] : cases) EXPECT_EQ(FormatUrl(in), want) << in;
}

// Sixteen processes add a credential each to one configuration at the same moment: the lock
// and the re-read under it keep every one.
TEST_F(ConfigTest, ConcurrentProcessesKeepEveryCredential) {
  const std::string path = dir_ / "config.yaml";
  WriteFile(path, kFreshConfig);
  constexpr int kProcs = 16;
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kProcs; ++i) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(gate[1]);
      char c;
      while (read(gate[0], &c, 1) > 0) {
      }  // wait until the parent opens the gate
      spdlog::set_level(spdlog::level::off);
      bool ok = AddCredentialsToConfigFile(Cred("user" + std::to_string(i) + "@h"), path).ok();
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto config = internal::DecodeConfigText(ReadFile(path));
  ASSERT_TRUE(config.ok()) << config.error().Text();
  std::set<std::string> names;
  for (const auto& c : config->credentials) names.insert(c.name);
  EXPECT_EQ(names.size(), static_cast<size_t>(kProcs));
  EXPECT_EQ(config->credentials.size(), static_cast<size_t>(kProcs));
}

}  // namespace

// A login's trust is written only when set and read back; a key this version does not know stays
// with its login through a change of that login, and a trust flag that is not true/false is an error.
TEST_F(ConfigTest, TrustKeysRoundTripAndUnknownKeysOfALoginAreKept) {
  const std::string path = dir_ / "config.yaml";
  WriteFile(path,
            "credentials:\n  - name: one\n    username: u\n    password: p\n    serveraddress: https://a\n"
            "    future-key: [1, 2]\n  - name: two\n    username: u\n    password: p\n    serveraddress: https://b\n"
            "current-credential-name: one\n");
  InitConfig(path, true);
  const std::string pem = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
  ASSERT_TRUE(store_
                  ->UpdateWith([&](SkeldaConfig& c) {
                    c.credentials[0].password = "changed";
                    c.credentials[0].certificate_authority_data = pem;
                    c.credentials[0].insecure_skip_tls_verify = true;
                    return Ok();
                  })
                  .ok());
  const std::string text = ReadFile(path);
  EXPECT_NE(text.find("future-key"), std::string::npos) << text;
  EXPECT_EQ(text.find("future-key"), text.rfind("future-key")) << text;
  EXPECT_EQ(text.find("insecure-skip-tls-verify: true"), text.rfind("insecure-skip-tls-verify")) << text;
  auto decoded = internal::DecodeConfigText(text);
  ASSERT_TRUE(decoded.ok()) << decoded.error().Text();
  EXPECT_EQ(decoded->credentials[0].certificate_authority_data, pem);
  EXPECT_TRUE(decoded->credentials[0].insecure_skip_tls_verify);
  EXPECT_EQ(decoded->credentials[1].certificate_authority_data, "");
  EXPECT_FALSE(decoded->credentials[1].insecure_skip_tls_verify);

  auto bad = internal::DecodeConfigText("credentials:\n  - name: x\n    insecure-skip-tls-verify: yes please\n");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Text(),
            "'credentials[0].insecure-skip-tls-verify' must be true or false, but the file has a text there");
}

}  // namespace skelda::store
