// The root's pre-run step, run through the parser over a Factory with a fake environment: the
// output format it resolves, the files it lets the configuration store create, the --context it
// records for the client, and its failures. The process's environment is poisoned to show it is
// never read.
#include "cmd/skelda/root.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "core/env.hpp"
#include "core/testing/temp_dir.hpp"
#include "store/config.hpp"
#include "store/keyring.hpp"

namespace skelda::cmd {
namespace {

namespace fs = std::filesystem;

class PreRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SKELDA_CLI_CONFIG", "/proc/self/never-read.yaml", 1);
    setenv("SKELDA_SERVER", "http://127.0.0.1:1", 1);
    setenv("SKELDA_USERNAME", "intruder", 1);
    env_.Set("HOME", home_.path());
  }
  void TearDown() override {
    for (const char* v : {"SKELDA_CLI_CONFIG", "SKELDA_SERVER", "SKELDA_USERNAME"}) unsetenv(v);
  }

  // One run of the command line over a new factory, as one process would; returns its status.
  int Run(std::vector<std::string> args) {
    config_ = std::make_unique<store::ConfigStore>(env_);
    factory_ = std::make_unique<Factory>(env_, *config_, secrets_);
    auto root = RootCmd(*factory_);
    out_.str("");
    err_.str("");
    IOStreams io;
    io.in = &in_;
    io.out = &out_;
    io.err = &err_;
    return cli::Execute(*root, args, io);
  }

  std::string ConfigFile() const { return home_ / ".config/skelda-cli/config.yaml"; }
  std::string DataFile() const { return home_ / ".local/share/skelda-cli/data.yaml"; }
  void WriteConfig(const std::string& text) {
    fs::create_directories(fs::path(ConfigFile()).parent_path());
    testing::WriteFile(ConfigFile(), text);
  }

  testing::TempDir home_;
  MapEnv env_;
  store::EnvironmentKeyring secrets_{store::kEncryptionKeyEnvVar, env_};
  std::unique_ptr<store::ConfigStore> config_;
  std::unique_ptr<Factory> factory_;
  std::istringstream in_;
  std::ostringstream out_, err_;
};

TEST_F(PreRunTest, OutputFormatIsTheFlagThenTheFileThenTables) {
  const struct {
    const char* file;
    std::vector<std::string> flags;
    const char* want;
  } cases[] = {
      {"", {}, ""},
      {"output-format: yaml\n", {}, "yaml"},
      {"output-format: yaml\n", {"-o", "json"}, "json"},
      {"Output-Format: yaml\n", {"--output-format=json"}, "json"},
      {"output-format: yaml\n", {"-o", ""}, ""},  // given empty: tables, whatever the file says
  };
  for (const auto& c : cases) {
    WriteConfig(c.file);
    std::vector<std::string> args = {"context", "list"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    EXPECT_EQ(Run(args), 0) << c.file << err_.str();
    EXPECT_EQ(factory_->format, c.want) << c.file;
  }
  // A format no result can be printed in is refused before the body runs.
  WriteConfig("output-format: xml\n");
  EXPECT_EQ(Run({"context", "list"}), 1);
  EXPECT_EQ(out_.str(), "");
  EXPECT_NE(err_.str().find("xml"), std::string::npos) << err_.str();
}

TEST_F(PreRunTest, FilesAreCreatedOnlyWhereSomethingMayBeStored) {
  ASSERT_EQ(Run({"version"}), 0);
  EXPECT_FALSE(fs::exists(ConfigFile()));
  EXPECT_FALSE(fs::exists(DataFile()));

  MapEnv plain = env_;
  env_.Set("SKELDA_SERVER", "http://127.0.0.1:1").Set("SKELDA_USERNAME", "robot");
  ASSERT_EQ(Run({"context", "list"}), 0) << err_.str();
  EXPECT_TRUE(fs::is_empty(home_.path())) << "a login from the environment stores nothing";

  env_ = plain;
  ASSERT_EQ(Run({"context", "list"}), 0) << err_.str();
  EXPECT_TRUE(fs::exists(ConfigFile()));
  EXPECT_EQ(testing::ReadFile(DataFile()), "configpath: " + ConfigFile() + "\n");
}

TEST_F(PreRunTest, AChangeUnderAnEnvironmentLoginCreatesTheFilesThen) {
  env_.Set("SKELDA_SERVER", "http://127.0.0.1:1").Set("SKELDA_USERNAME", "robot");
  ASSERT_EQ(Run({"context", "list"}), 0) << err_.str();
  ASSERT_FALSE(fs::exists(ConfigFile()));
  ASSERT_TRUE(config_->Update(store::SkeldaConfig{.current_credential_name = "x"}).ok());
  EXPECT_NE(testing::ReadFile(ConfigFile()).find("current-credential-name: x"), std::string::npos);
  EXPECT_TRUE(fs::exists(DataFile()));
}

TEST_F(PreRunTest, ContextFlagIsRecordedForTheClient) {
  ASSERT_EQ(Run({"context", "list"}), 0);
  EXPECT_EQ(factory_->context, "");
  ASSERT_EQ(Run({"--context", "other@h", "context", "list"}), 0);
  EXPECT_EQ(factory_->context, "other@h");
}

// A configuration the store cannot use ends the command with status 1, its reason said once (as
// the logger's fatal line, on the process's standard error) and nothing else printed.
TEST_F(PreRunTest, ConfigurationFailuresEndTheCommand) {
  fs::create_directories(ConfigFile());
  EXPECT_EQ(Run({"context", "list"}), 1);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), "");
  EXPECT_FALSE(fs::exists(DataFile()));
  fs::remove(ConfigFile());

  MapEnv no_home;
  env_ = no_home;
  EXPECT_EQ(Run({"context", "list"}), 1);
  EXPECT_EQ(Run({"version"}), 0) << "version needs no home";
  EXPECT_EQ(Run({"-c", home_ / "given.yaml", "context", "list"}), 0) << "nor does a named configuration";
  EXPECT_TRUE(fs::exists(home_ / "given.yaml"));
}

}  // namespace
}  // namespace skelda::cmd
