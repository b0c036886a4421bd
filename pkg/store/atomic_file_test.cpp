// Tests of atomic replace, exclusive creation and the lock file.
#include "store/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "core/testing/temp_dir.hpp"

namespace skelda::store {
namespace {

using testing::ModeOf;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Counts the direct entries of `dir`, names with a leading dot included, so a leftover temporary
// file such as ".config.yaml.tmp..." changes the number.
size_t EntriesIn(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(WriteFileAtomicTest, NewFileGetsModeLessUmaskAndExistingFileKeepsItsMode) {
  TempDir dir;
  // The umask belongs to the whole process, so it is set for this one write and put back at once.
  // The request 0666 less 022 gives the 0644 expected below.
  mode_t old_mask = umask(022);
  ASSERT_TRUE(WriteFileAtomic(dir / "new.yaml", "a: 1\n", 0666).ok());
  umask(old_mask);
  EXPECT_EQ(ModeOf(dir / "new.yaml"), 0644u);

  WriteFile(dir / "secret.yaml", "old\n");
  chmod((dir / "secret.yaml").c_str(), 0600);
  // No mode is passed, so the default for new files is 0644. Finding 0600 afterwards shows that
  // the existing file's own bits won.
  ASSERT_TRUE(WriteFileAtomic(dir / "secret.yaml", "new\n").ok());
  EXPECT_EQ(ReadFile(dir / "secret.yaml"), "new\n");
  EXPECT_EQ(ModeOf(dir / "secret.yaml"), 0600u);
  EXPECT_EQ(EntriesIn(dir.path()), 2u) << "no temporary file may be left behind";
}

TEST(WriteFileAtomicTest, FollowsRelativeAndAbsoluteSymlinkChains) {
  TempDir dir;
  std::filesystem::create_directories(dir / "real");
  WriteFile(dir / "real/config.yaml", "old\n");
  // 0640 differs from the 0644 default, so the mode check below can tell a kept mode from a
  // freshly given one.
  chmod((dir / "real/config.yaml").c_str(), 0640);
  // link2 -> link1 (absolute) -> real/config.yaml (relative)
  std::filesystem::create_symlink("real/config.yaml", dir / "link1");
  std::filesystem::create_symlink(dir / "link1", dir / "link2");

  ASSERT_TRUE(WriteFileAtomic(dir / "link2", "new\n").ok());
  // The rename must land on the end of the chain. If it replaced a link instead, that link would
  // turn into a regular file and the real one would keep its old text.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link1"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link2"));
  EXPECT_EQ(ReadFile(dir / "real/config.yaml"), "new\n");
  EXPECT_EQ(ModeOf(dir / "real/config.yaml"), 0640u);
  EXPECT_EQ(*ResolveWriteTarget(dir / "link2"), dir / "real/config.yaml");
}

TEST(WriteFileAtomicTest, DanglingSymlinkCreatesItsTarget) {
  TempDir dir;
  // The link's target is relative and does not exist yet, so the write has to create it in the
  // link's own folder rather than in the working directory.
  std::filesystem::create_symlink("target.yaml", dir / "link");
  ASSERT_TRUE(WriteFileAtomic(dir / "link", "x\n").ok());
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
  EXPECT_EQ(ReadFile(dir / "target.yaml"), "x\n");
}

TEST(WriteFileAtomicTest, FailuresLeaveTheOldFileAndNoTemporaryFile) {
  TempDir dir;
  std::filesystem::create_directories(dir / "sub");
  auto st = WriteFileAtomic(dir / "sub", "x");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(), "open " + (dir / "sub") + ": is a directory");

  st = WriteFileAtomic(dir / "missing/file.yaml", "x");
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.error().Text().find("no such file or directory"), std::string::npos) << st.error().Text();

  // A link that points at itself has no end, so resolving it must stop with an error instead of
  // running on.
  std::filesystem::create_symlink("loop", dir / "loop");
  st = WriteFileAtomic(dir / "loop", "x");
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.error().Text().find("too many levels of symbolic links"), std::string::npos) << st.error().Text();
  // The two entries are "sub" and "loop": the three failed writes left no temporary file, and the
  // folder "missing" was not created along the way.
  EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

// The folder is writable, so only the file's own mode can stop the replacement.
TEST(WriteFileAtomicTest, ReadOnlyFileIsRefusedAndKept) {
  TempDir dir;
  // After the child changes its user it is a stranger to this folder, so the folder must be
  // writable by all for the file's mode to be the deciding check.
  chmod(dir.path().c_str(), 0777);
  WriteFile(dir / "ro.yaml", "old\n");
  chmod((dir / "ro.yaml").c_str(), 0444);
  // Giving up root cannot be undone, so the attempt runs in a child and reports by exit code: 0
  // for the expected refusal, 1 for any other outcome, 3 when the ids could not be changed.
  pid_t pid = fork();
  if (pid == 0) {
    // Root is not held back by permission bits, so the child drops them first. The group goes
    // before the user, because after setuid the process may no longer change its group.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    auto st = WriteFileAtomic(dir / "ro.yaml", "new\n");
    _exit(!st.ok() && st.error().Text() == "open " + (dir / "ro.yaml") + ": permission denied" ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(dir / "ro.yaml"), "old\n");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(CreateFileExclusiveTest, CreatesOnceAndNeverOverwrites) {
  TempDir dir;
  // Even the strictest common umask takes nothing from an owner-only mode: 0600 less 077 is still
  // 0600.
  mode_t old_mask = umask(077);
  auto first = CreateFileExclusive(dir / "key", "one", 0600);
  umask(old_mask);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(*first);
  EXPECT_EQ(ModeOf(dir / "key"), 0600u);

  auto second = CreateFileExclusive(dir / "key", "two");
  // An existing file is a normal outcome, not an error: the result is ok and holds false, and the
  // first contents stay.
  ASSERT_TRUE(second.ok());
  EXPECT_FALSE(*second);
  EXPECT_EQ(ReadFile(dir / "key"), "one");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(FileLockTest, ExcludesOtherProcessesUntilReleasedAndSharesOneLockPerTarget) {
  TempDir dir;
  WriteFile(dir / "config.yaml", "");
  std::filesystem::create_symlink("config.yaml", dir / "alias.yaml");
  // Would a second process get the lock right now?
  auto other_can_lock = [&] {
    // flock ties a lock to the open file description, which a forked child shares. The child
    // therefore opens the lock file anew, so that its request competes with the parent's lock.
    pid_t pid = fork();
    if (pid == 0) {
      int fd = open((dir / "config.yaml.lock").c_str(), O_RDWR);
      // LOCK_NB makes a held lock fail at once instead of blocking the test. A missing lock file
      // also counts as "cannot lock", since the open has no O_CREAT.
      _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  {
    // The lock is taken through the alias while the probe looks at "config.yaml.lock", which shows
    // that both names lead to one lock.
    auto lock = FileLock::Beside(dir / "alias.yaml");
    ASSERT_TRUE(lock.ok()) << lock.error().Text();
    EXPECT_TRUE(std::filesystem::exists(dir / "config.yaml.lock"));
    EXPECT_FALSE(other_can_lock());
  }
  EXPECT_TRUE(other_can_lock());
}

// A signal that ends the process while a temporary file exists removes it (and still ends the
// process by that signal); the file is private while it exists.
TEST(WriteFileAtomicTest, TemporaryFileIsPrivateAndRemovedWhenASignalEndsTheProcess) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    TempDir dir;
    // The child sends the temporary file's path through this pipe, so the parent sends its signal
    // only once the file exists.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      mode_t old_mask = umask(0);  // a lax umask must not widen it
      auto tmp = internal::BeginTempFile(dir / "config.yaml");
      umask(old_mask);
      std::string line = tmp.ok() ? *tmp + "\n" : "\n";
      (void)!write(ready[1], line.data(), line.size());
      // The child waits here for the signal. Should a handler merely return, _exit(0) follows and
      // the WIFSIGNALED check in the parent fails.
      pause();
      _exit(0);
    }
    // With the parent's write end closed, the read loop sees end of file if the child dies early,
    // rather than waiting forever.
    close(ready[1]);
    std::string tmp;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n') tmp += c;
    close(ready[0]);
    // An empty line from the child means that BeginTempFile failed.
    ASSERT_FALSE(tmp.empty());
    EXPECT_EQ(ModeOf(tmp), 0600u);
    kill(child, sig);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig << " " << status;
    EXPECT_FALSE(std::filesystem::exists(tmp)) << sig;
  }
}

// Taking the lock sweeps the temporary files of writers that are gone; a live writer's stays.
TEST(FileLockTest, TakingTheLockRemovesTemporaryFilesOfDeadWriters) {
  TempDir dir;
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  // The child must be reaped, since a zombie still occupies its process id and would not count as
  // gone.
  waitpid(gone, nullptr, 0);
  const std::string stale = dir / (".config.yaml.tmp" + std::to_string(gone) + "-0-1");
  // The parent of the test process stands in for a live writer that is not the process taking the
  // lock.
  const std::string live = dir / (".config.yaml.tmp" + std::to_string(getppid()) + "-0-1");
  // It carries the same dead process id but another target's name, so it must survive: a lock
  // sweeps for its own target alone.
  const std::string other = dir / (".other.yaml.tmp" + std::to_string(gone) + "-0-1");
  for (const auto& p : {stale, live, other}) WriteFile(p, "credentials: secret\n");
  WriteFile(dir / "config.yaml", "a: 1\n");
  {
    auto lock = FileLock::Beside(dir / "config.yaml");
    ASSERT_TRUE(lock.ok());
  }
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(live));
  EXPECT_TRUE(std::filesystem::exists(other));
}

}  // namespace
}  // namespace skelda::store
