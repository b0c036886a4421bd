// Tests of the spool: it keeps what is written without a name on disk and copies it out whole.
#include "cmd/skelda/run/spool.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace skelda::cmd {
namespace {

namespace fs = std::filesystem;

class SpoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("skelda-spool-test-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    env_.Set("TMPDIR", dir_.string());
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  MapEnv env_;
};

TEST_F(SpoolTest, KeepsTextWithoutANameAndCopiesItToAStreamOrADescriptor) {
  const std::string text = std::string(200000, 'x') + "end\n";  // more than one piece
  for (bool to_fd : {false, true}) {
    auto spool = Spool::Open(&env_);
    ASSERT_TRUE(spool) << spool.error().Text();
    (*spool)->Out() << text;
    EXPECT_TRUE(fs::is_empty(dir_));  // nothing to leave behind
    if (!to_fd) {
      std::ostringstream out;
      ASSERT_TRUE((*spool)->CopyTo(out));
      EXPECT_EQ(out.str(), text);
      continue;
    }
    const fs::path file = dir_ / "copy";
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    std::ostringstream stream;
    ASSERT_TRUE((*spool)->CopyTo(stream, fd));
    close(fd);
    EXPECT_EQ(fs::file_size(file), text.size());
    EXPECT_EQ(stream.str(), "");  // the kernel copied all of it
    fs::remove(file);
  }
}

TEST_F(SpoolTest, AFolderThatCannotHoldItIsAnError) {
  env_.Set("TMPDIR", (dir_ / "missing").string());
  auto spool = Spool::Open(&env_);
  ASSERT_FALSE(spool);
  EXPECT_NE(spool.error().Text().find("failed to create a temporary file in "), std::string::npos);
}

TEST_F(SpoolTest, AFailingOutputIsAnError) {
  auto spool = Spool::Open(&env_);
  ASSERT_TRUE(spool);
  (*spool)->Out() << "rows\n";
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  auto copied = (*spool)->CopyTo(out);
  ASSERT_FALSE(copied);
  EXPECT_EQ(copied.error().Text(), "failed to write the output");
}

}  // namespace
}  // namespace skelda::cmd
