// Tests of what a change drops from the completion cache: the stale-on patterns and the files.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "cmd/skelda/session/completion_cache.hpp"
#include "store/config.hpp"

namespace skelda::cmd {
namespace {

std::vector<std::string> Path(std::initializer_list<const char*> segments) { return {segments.begin(), segments.end()}; }

TEST(MakesStale, PatternsWildcardsAndExemptions) {
  const std::vector<std::string> projects = {"projects/**", "!projects/*/repositories/**"};
  const std::vector<std::string> repos = {"projects/lib/**"};
  struct Case {
    const std::vector<std::string>& patterns;
    std::vector<std::string> path;
    bool stale;
  } cases[] = {
      {projects, Path({"projects"}), true},                              // created
      {projects, Path({"projects", "lib"}), true},                       // deleted, changed
      {projects, Path({"projects", "lib", "metadatas", "x"}), true},
      {projects, Path({"projects", "lib", "repositories"}), false},      // exempt, "**" takes none
      {projects, Path({"projects", "lib", "repositories", "app"}), false},
      {projects, Path({"users", "1"}), false},
      {projects, Path({"projectsx"}), false},
      {repos, Path({"projects", "lib"}), true},
      {repos, Path({"projects", "lib", "repositories", "app", "artifacts"}), true},
      {repos, Path({"projects"}), false},
      {repos, Path({"projects", "other", "repositories", "app"}), false},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& s : c.path) shown += "/" + s;
    EXPECT_EQ(MakesStale(c.patterns, c.path), c.stale) << shown;
  }
  EXPECT_FALSE(MakesStale({"projects/*"}, Path({"projects"})));  // "*" needs a segment
  EXPECT_FALSE(MakesStale({}, Path({"projects"})));
}

TEST(ForgetChangedNames, DropsTheFilesWhosePatternsMatchAndThoseWithout) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "skelda-completion-cache-test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto write = [&](const std::string& key, const std::string& text) {
    std::ofstream(CompletionCacheFile(dir.string(), key)) << text;
  };
  // Patterns are percent-encoded on disk: "/" is %2F, "*" %2A, "!" %21.
  write("projects", "#stale-on projects%2F%2A%2A %21projects%2F%2A%2Frepositories%2F%2A%2A\nlib\nteam\n");
  write("repositories/lib", "#stale-on projects%2Flib%2F%2A%2A\nlib/app\n");
  write("repositories/team", "#stale-on projects%2Fteam%2F%2A%2A\nteam/app\n");
  write("users", "alice\n");  // no patterns: an older version's file
  auto exists = [&](const std::string& key) { return std::filesystem::exists(CompletionCacheFile(dir.string(), key)); };

  ForgetChangedNames(dir.string(), "DELETE", "/projects/lib/repositories/app");
  EXPECT_TRUE(exists("projects"));
  EXPECT_FALSE(exists("repositories/lib"));
  EXPECT_TRUE(exists("repositories/team"));
  EXPECT_FALSE(exists("users"));

  ForgetChangedNames(dir.string(), "POST", "/projects");
  EXPECT_FALSE(exists("projects"));
  EXPECT_TRUE(exists("repositories/team"));
  std::filesystem::remove_all(dir);
}


// The cache of one login under a temporary XDG_CACHE_HOME, with a configuration whose current
// login it belongs to; `fetch` counts the times the server would be asked.
class ServerNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test and process: ctest runs the tests side by side.
    root_ = std::filesystem::path(::testing::TempDir()) /
            ("skelda-server-names-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "config" / "skelda-cli");
    std::ofstream(root_ / "config" / "skelda-cli" / "config.yaml")
        << "credentials:\n  - name: a@x\n    username: a\n    password: p\n    serveraddress: http://x\n"
           "current-credential-name: a@x\n";
    std::filesystem::create_directories(root_ / "cache");
    env_.Set("HOME", root_.string())
        .Set("XDG_CONFIG_HOME", (root_ / "config").string())
        .Set("XDG_CACHE_HOME", (root_ / "cache").string());
    dir_ = *CompletionCacheDir(env_, "a", "http://x");
    file_ = CompletionCacheFile(dir_, source_.key);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::vector<std::string> Names() {
    store::ConfigStore config(env_);
    return ServerNames(env_, config, source_, [this](const LazyClient&) -> Result<std::vector<std::string>> {
      ++fetches_;
      return served_;
    });
  }
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path root_;
  MapEnv env_;
  NameSource source_{"projects", {"projects/**"}};
  std::string dir_, file_;
  std::vector<std::string> served_ = {"lib", "team"};
  int fetches_ = 0;
};

TEST_F(ServerNamesTest, CachedInPrivateFoldersAndOfferedAgain) {
  EXPECT_EQ(Names(), served_);
  EXPECT_EQ(Names(), served_);
  EXPECT_EQ(fetches_, 1);
  for (auto p = std::filesystem::path(dir_); p != root_ / "cache"; p = p.parent_path())
    EXPECT_EQ(std::filesystem::status(p).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all)
        << p;
}

TEST_F(ServerNamesTest, APlantedLinkIsNeitherReadNorWrittenThrough) {
  ASSERT_TRUE(CacheFoldersArePrivate(env_, dir_));
  const auto victim = root_ / "victim";
  std::ofstream(victim) << "#stale-on projects%2F%2A%2A\nplanted\n";
  std::filesystem::create_symlink(victim, file_);
  EXPECT_EQ(Names(), served_);
  EXPECT_EQ(fetches_, 1);
  EXPECT_EQ(Read(victim), "#stale-on projects%2F%2A%2A\nplanted\n");
  EXPECT_FALSE(std::filesystem::is_symlink(file_));  // replaced by a file of our own
  EXPECT_EQ(Names(), served_);
  EXPECT_EQ(fetches_, 1);
}

TEST_F(ServerNamesTest, FoldersOthersCanChangeAreNotUsed) {
  namespace fs = std::filesystem;
  // A login folder open to group or others, and one that is a link to a folder elsewhere.
  fs::create_directories(dir_);
  fs::permissions(dir_, fs::perms::all);
  EXPECT_FALSE(CacheFoldersArePrivate(env_, dir_));
  EXPECT_EQ(Names(), served_);
  EXPECT_EQ(Names(), served_);
  EXPECT_EQ(fetches_, 2);
  EXPECT_FALSE(fs::exists(file_));

  fs::remove_all(dir_);
  fs::create_directories(root_ / "elsewhere");
  fs::permissions(root_ / "elsewhere", fs::perms::owner_all);
  fs::create_directory_symlink(root_ / "elsewhere", dir_);
  EXPECT_FALSE(CacheFoldersArePrivate(env_, dir_));
  EXPECT_EQ(Names(), served_);
  EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));

  // The cache home in a folder that others may write to without a sticky bit.
  fs::remove(dir_);
  fs::permissions(root_ / "cache", fs::perms::all);
  EXPECT_FALSE(CacheFoldersArePrivate(env_, dir_));
  fs::permissions(root_ / "cache", fs::perms::all | fs::perms::sticky_bit);
  EXPECT_TRUE(CacheFoldersArePrivate(env_, dir_));
}

// A folder others can write to is not ours to clean: nothing in it is dropped.
TEST_F(ServerNamesTest, AChangeDropsNothingInAFolderOthersCanChange) {
  EXPECT_EQ(Names(), served_);
  std::filesystem::permissions(dir_, std::filesystem::perms::all);
  ForgetChangedNames(dir_, "POST", "/projects");
  EXPECT_TRUE(std::filesystem::exists(file_));
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
  ForgetChangedNames(dir_, "POST", "/projects");
  EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(ServerNamesTest, AFileOfAnotherUserIsNotRead) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  EXPECT_EQ(Names(), served_);
  std::ofstream(file_) << "#stale-on projects%2F%2A%2A\nplanted\n";
  ASSERT_EQ(chown(file_.c_str(), 12345, 12345), 0);
  EXPECT_EQ(Names(), served_);
  EXPECT_EQ(fetches_, 2);
}

TEST_F(ServerNamesTest, NamesTheShellWouldActOnAreNotOffered) {
  served_ = {"lib", "$(id)", "a`id`", "x;rm", "\x1b[2Kfake", "tab\tname", "two words", "it's", "del\x7f",
             "library/nginx:1.25", "sha256@x", "caf\xc3\xa9", "a-b_c.d+e=f,g%h"};
  const std::vector<std::string> safe = {"lib", "library/nginx:1.25", "sha256@x", "caf\xc3\xa9", "a-b_c.d+e=f,g%h"};
  EXPECT_EQ(Names(), safe);
  // Planted in the cache file too (by this user's older version, say): not offered either.
  std::ofstream(file_) << "#stale-on projects%2F%2A%2A\nok\n$(id)\n\x1b]0;title\x07\n";
  EXPECT_EQ(Names(), std::vector<std::string>{"ok"});
}

}  // namespace
}  // namespace skelda::cmd
