// Tests of what a change drops from the completion cache: the stale-on patterns and the files.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "cmd/skelda/session/completion_cache.hpp"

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

}  // namespace
}  // namespace skelda::cmd
