// Tests of the once-guard the client is built under, of the remembered build failure and of the
// password file of an environment login.
#include "cmd/skelda/session/client.hpp"
#include "cmd/skelda/run/context.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace skelda::cmd {
namespace {

TEST(OnceResult, ConcurrentFirstCallsShareOneBuild) {
  OnceResult<int> once;
  std::atomic<int> builds{0};
  std::vector<std::thread> threads;
  std::vector<int> seen(16);
  for (int i = 0; i < 16; ++i)
    threads.emplace_back([&, i] {
      seen[i] = *once.Get([&]() -> Result<int> {
        ++builds;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return 7;
      });
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(builds, 1);
  for (int v : seen) EXPECT_EQ(v, 7);
}

TEST(OnceResult, FailureIsRemembered) {
  OnceResult<int> once;
  int builds = 0;
  auto build = [&]() -> Result<int> {
    ++builds;
    return Error("boom " + std::to_string(builds));
  };
  EXPECT_EQ(once.Get(build).error().Text(), "boom 1");
  EXPECT_EQ(once.Get(build).error().Text(), "boom 1");
  EXPECT_EQ(builds, 1);
}

// Only the first line is read, and at most kMaxPasswordLine + 1 bytes of it: /dev/zero would
// otherwise be read until memory runs out.
TEST(PasswordFile, FirstLineWithinTheLimit) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "skelda-password-file";
  std::filesystem::create_directories(dir);
  auto file = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  };
  const std::string longest(kMaxPasswordLine, 'p');
  const std::string too_long = "the first line of the password file SKELDA_PASSWORD_FILE names is longer than 4096 bytes";
  struct Case {
    std::string path;
    std::string want;  // the line, or the error
    bool ok;
  } cases[] = {
      {file("crlf", "Secret1\r\nsecond\n"), "Secret1", true},
      {file("bare", "Secret1"), "Secret1", true},
      {file("empty", ""), "", true},
      {file("longest", longest), longest, true},
      {file("longest-nl", longest + "\n" + std::string(10000, 'x')), longest, true},
      {file("too-long", longest + "p"), too_long, false},
      {"/dev/zero", too_long, false},
      {(dir / "missing").string(), "cannot read the password file SKELDA_PASSWORD_FILE names: " + (dir / "missing").string(),
       false},
      {dir.string(), "cannot read the password file SKELDA_PASSWORD_FILE names: " + dir.string(), false},
  };
  for (const auto& c : cases) {
    auto line = PasswordFileLine(c.path);
    ASSERT_EQ(line.ok(), c.ok) << c.path;
    EXPECT_EQ(c.ok ? *line : line.error().Text(), c.want) << c.path;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace skelda::cmd
