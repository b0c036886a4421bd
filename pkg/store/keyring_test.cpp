// Tests of the file and environment keyrings, the session bus lookup and the start-up choice
// when no desktop keyring can be reached.
#include "store/keyring.hpp"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <gtest/gtest.h>

#include "core/env.hpp"
#include "store/chosen_keyring.hpp"
#include "store/secret_service.hpp"
#include "core/testing/log_capture.hpp"
#include "core/testing/scoped_env.hpp"
#include "core/testing/temp_dir.hpp"

namespace skelda::store {
namespace {

using testing::LogCapture;
using testing::ModeOf;
using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFile;

// Runs the file and environment keyrings against real temporary folders and variables, then checks
// how the start-up choice falls between them. The early tests write, widen, block or replace key
// files and compare exact bytes, modes and error texts. The bus test binds real unix sockets and
// feeds addresses to FindSessionBus. The choice tests steer the outcome through the environment,
// or pass in a fake desktop keyring that records its calls or blocks. Environment variables and
// the process-wide store are shared state, so a test sets the variables it depends on before
// asking for a provider.
TEST(FileKeyringTest, FileNameReplacesTheNineReservedCharacters) {
  struct Case {
    const char* service;
    const char* user;
    const char* want;
  } cases[] = {
      {"skelda-cli", "skelda-cli-encryption-key", "skelda-cli_skelda-cli-encryption-key"},
      {"a<b>c:d", "e\"f/g", "a_b_c_d_e_f_g"},
      {"h\\i|j", "k?l*m", "h_i_j_k_l_m"},
      {"../up", "x", ".._up_x"},  // no way out of the folder
      {"sp ace.dot", "ünï", "sp ace.dot_ünï"},
      {"", "", "_"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileKeyring::FileName(c.service, c.user), c.want) << c.service << " / " << c.user;
}

TEST(FileKeyringTest, DefaultBaseDirIsUnderHomeOrRelative) {
  ScopedEnv env;
  env.Set("HOME", "/home/op");
  EXPECT_EQ(FileKeyring::DefaultBaseDir(SystemEnv()), "/home/op/.skelda/keyring");
  EXPECT_EQ(FileKeyring(SystemEnv()).BaseDir(), "/home/op/.skelda/keyring");
  env.Set("HOME", std::nullopt);
  EXPECT_EQ(FileKeyring::DefaultBaseDir(SystemEnv()), ".skelda/keyring");
  env.Set("HOME", "");
  EXPECT_EQ(FileKeyring::DefaultBaseDir(SystemEnv()), ".skelda/keyring");
}

TEST(FileKeyringTest, SetWritesExactBytesWithPrivateModesAndReplaces) {
  TempDir tmp;
  // With this umask, ordinary modes of 0777 and 0666 would come out as 0755 and 0644, so the 0700
  // and 0600 expected below must come from the store itself.
  umask(022);
  FileKeyring keyring(tmp / "deep/.skelda/keyring");
  // The secret holds non-ASCII bytes and ends in a newline and a space, so trimming or re-encoding
  // on the way to the file would show up. None of the parent folders exists yet.
  ASSERT_TRUE(keyring.Set("svc:1", "user/a", "s3cr\xc3\xa9t\n ").ok());

  const std::string path = tmp / "deep/.skelda/keyring/svc_1_user_a";
  EXPECT_EQ(keyring.PathFor("svc:1", "user/a"), path);
  EXPECT_EQ(ReadFile(path), "s3cr\xc3\xa9t\n ");  // bytes as given, nothing added
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(ModeOf(tmp / "deep/.skelda/keyring"), 0700u);
  EXPECT_EQ(ModeOf(tmp / "deep/.skelda"), 0700u);  // created parents too

  // A second Set on the same pair has to replace the file; the folder count below then catches a
  // temporary file left behind by the replacement.
  ASSERT_TRUE(keyring.Set("svc:1", "user/a", "new").ok());
  auto got = keyring.Get("svc:1", "user/a");
  ASSERT_TRUE(got.ok()) << got.error().Text();
  EXPECT_EQ(*got, "new");
  // Nothing but the secret's file is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp / "deep/.skelda/keyring"),
                          std::filesystem::directory_iterator()),
            1);

  ASSERT_TRUE(keyring.Delete("svc:1", "user/a").ok());
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(FileKeyringTest, FailuresCarryTheFileSystemError) {
  TempDir tmp;
  FileKeyring keyring(tmp / "keyring");
  const std::string path = tmp / "keyring/s_u";

  // The folder itself is missing here, and the error still names the key file rather than the
  // folder.
  auto got = keyring.Get("s", "u");
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Text(), "open " + path + ": no such file or directory");

  auto deleted = keyring.Delete("s", "u");
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(deleted.error().Text(), "remove " + path + ": no such file or directory");

  // A plain file in place of a parent folder makes creation fail at that component, so the message
  // names the blocked path and not the keyring folder below it.
  WriteFile(tmp / "blocked", "a file where the folder should be");
  FileKeyring blocked(tmp / "blocked/keyring");
  auto set = blocked.Set("s", "u", "x");
  ASSERT_FALSE(set.ok());
  EXPECT_EQ(set.error().Text(), "failed to create directory: mkdir " + (tmp / "blocked") + ": not a directory");
}

// Only a small regular file is a key: a FIFO is never waited on, a device never read, a big
// file never loaded; a key or folder open to others is used with a warning.
TEST(FileKeyringTest, SpecialOversizeAndOpenKeyFiles) {
  TempDir tmp;
  FileKeyring keyring(tmp / "keyring");
  ASSERT_TRUE(keyring.Set("s", "u", "secret").ok());
  const std::string path = tmp / "keyring/s_u";
  // `make` puts the special file at `path` once the previous one is gone; `error` is the full text
  // that Get has to return for it.
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string error;
  } cases[] = {
      {"fifo", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "open " + path + ": not a regular file"},
      {"device", [&] { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }, "open " + path + ": not a regular file"},
      {"big", [&] { WriteFile(path, std::string(4097, 'k')); }, "read " + path + ": file is larger than 4 KiB"},
  };
  for (const auto& c : cases) {
    // Clears the key left by the previous round, since mkfifo and symlink fail on an existing
    // name. For the device case this removes the link, not /dev/zero.
    unlink(path.c_str());
    c.make();
    auto got = keyring.Get("s", "u");
    ASSERT_FALSE(got.ok()) << c.what;
    EXPECT_EQ(got.error().Text(), c.error) << c.what;
    // SetIfAbsent may create a key when there is none or an empty one; a file that cannot be read
    // as a key has to stop it, or a key that might still be wanted would be lost.
    auto kept = keyring.SetIfAbsent("s", "u", "new");  // an unusable key is never replaced
    ASSERT_FALSE(kept.ok()) << c.what;
  }

  // The last round left the 4097-byte file, one byte over the 4 KiB limit, so it goes before a
  // normal key is stored for the mode checks.
  unlink(path.c_str());
  ASSERT_TRUE(keyring.Set("s", "u", "secret").ok());
  {
    // The first Get, with modes 0600 and 0700, must log nothing. That proves that the two warnings
    // compared below come from the chmod calls and not from every read.
    LogCapture log;
    ASSERT_TRUE(keyring.Get("s", "u").ok());
    EXPECT_EQ(log.Text(), "");
    chmod(path.c_str(), 0644);
    chmod((tmp / "keyring").c_str(), 0755);
    auto got = keyring.Get("s", "u");
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, "secret");
    // The order is part of the expectation: the warning about the file comes before the one about
    // its folder.
    EXPECT_EQ(log.Text(), "warning: key file " + path + " can be read by other users (mode 0644); restrict it with: chmod 600 " +
                              path + "\nwarning: keyring folder " + (tmp / "keyring") +
                              " is open to other users (mode 0755); restrict it with: chmod 700 " + (tmp / "keyring") + "\n");
  }
  // Uses the key file as the base folder, so the failure must be reported about the folder and not
  // as a missing key inside it.
  FileKeyring not_a_folder(path);
  auto got = not_a_folder.Get("s", "u");
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Text(), "keyring folder " + path + " is not a directory");
}

TEST(FileKeyringTest, SetIfAbsentKeepsAnExistingSecretAndReplacesAnEmptyOne) {
  TempDir tmp;
  FileKeyring keyring(tmp / "keyring");

  auto first = keyring.SetIfAbsent("s", "u", "first");
  ASSERT_TRUE(first.ok()) << first.error().Text();
  EXPECT_EQ(*first, "first");
  EXPECT_EQ(ModeOf(tmp / "keyring/s_u"), 0600u);

  // The caller gets the secret that is stored, not the one it offered, which is how two callers
  // with different candidates end up with the same key.
  auto second = keyring.SetIfAbsent("s", "u", "second");
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, "first");
  EXPECT_EQ(ReadFile(tmp / "keyring/s_u"), "first");

  // An empty file counts as absent: the offered secret takes its place instead of an empty key
  // being returned.
  WriteFile(tmp / "keyring/s_u", "");
  auto refilled = keyring.SetIfAbsent("s", "u", "third");
  ASSERT_TRUE(refilled.ok());
  EXPECT_EQ(*refilled, "third");
  EXPECT_EQ(ReadFile(tmp / "keyring/s_u"), "third");

  // Something unreadable in the way is reported and left alone.
  std::filesystem::remove(tmp / "keyring/s_u");
  // A folder with the key's name cannot be read as a key, and it is not an empty secret either, so
  // SetIfAbsent must fail without removing it.
  std::filesystem::create_directory(tmp / "keyring/s_u");
  auto blocked = keyring.SetIfAbsent("s", "u", "fourth");
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error().Text(), "read " + (tmp / "keyring/s_u") + ": is a directory");
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "keyring/s_u"));
}

TEST(EnvironmentKeyringTest, ReadsAndSetsTheVariableAndRefusesDelete) {
  ScopedEnv env;
  env.Set("SKELDA_TEST_KEY", std::nullopt);
  EnvironmentKeyring keyring("SKELDA_TEST_KEY", SystemEnv());

  auto missing = keyring.Get("any", "thing");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Text(), "environment variable SKELDA_TEST_KEY not found or empty");
  env.Set("SKELDA_TEST_KEY", "");
  EXPECT_FALSE(keyring.Get("any", "thing").ok());

  ASSERT_TRUE(keyring.Set("ignored", "ignored", "value").ok());
  EXPECT_STREQ(std::getenv("SKELDA_TEST_KEY"), "value");
  auto got = keyring.Get("other", "names");
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, "value");

  auto deleted = keyring.Delete("any", "thing");
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(deleted.error().Text(), "deleting environment variables at runtime is not supported");
  EXPECT_STREQ(std::getenv("SKELDA_TEST_KEY"), "value");
}

// A listening unix socket at `path`, closed with the object.
class UnixSocket {
 public:
  // Binds and listens without accepting, which is enough for a client to find the socket and
  // connect to its queue.
  explicit UnixSocket(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; as `addr` starts zeroed, the path stays
    // NUL-terminated.
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 1);
  }
  ~UnixSocket() { close(fd_); }

 private:
  int fd_;
};

TEST(SessionBusTest, FindsOnlyBusesThatCanBeReachedWithoutStartingOne) {
  TempDir tmp;
  std::filesystem::create_directory(tmp / "run");
  std::filesystem::create_directory(tmp / "sp ace");
  UnixSocket runtime_bus(tmp / "run/bus");
  UnixSocket spaced(tmp / "sp ace/bus");
  WriteFile(tmp / "plain", "not a socket");

  const std::optional<std::string> none;
  struct Case {
    std::optional<std::string> address;
    std::optional<std::string> runtime_dir;
    std::optional<std::string> want;
  } cases[] = {
      {std::nullopt, tmp / "run", "unix:path=" + (tmp / "run/bus")},
      {"", tmp / "run", "unix:path=" + (tmp / "run/bus")},
      {std::nullopt, tmp.path(), none},  // no bus socket there
      {std::nullopt, std::nullopt, none},
      {"unix:path=" + (tmp / "missing"), tmp / "run", none},  // the variable wins, as in GIO
      {"unix:path=" + (tmp / "plain"), std::nullopt, none},
      {"unix:path=" + (tmp / "run/bus") + ",guid=0123", std::nullopt, "unix:path=" + (tmp / "run/bus") + ",guid=0123"},
      {"unix:path=" + (tmp / "sp%20ace/bus"), std::nullopt, "unix:path=" + (tmp / "sp%20ace/bus")},
      {"unix:path=/nope;unix:path=" + (tmp / "run/bus") + ";autolaunch:", std::nullopt, "unix:path=" + (tmp / "run/bus")},
      {"unix:abstract=/tmp/dbus-abc", std::nullopt, "unix:abstract=/tmp/dbus-abc"},
      {"unix:runtime=yes", tmp / "run", "unix:runtime=yes"},
      {"unix:runtime=yes", tmp.path(), none},
      {"tcp:host=127.0.0.1,port=1", std::nullopt, "tcp:host=127.0.0.1,port=1"},
      {"autolaunch:", tmp / "run", none},
      {"unixexec:path=/bin/dbus-bridge", std::nullopt, none},
      {"garbage", std::nullopt, none},
  };
  for (const auto& c : cases) {
    ScopedEnv env;
    env.Set("DBUS_SESSION_BUS_ADDRESS", c.address).Set("XDG_RUNTIME_DIR", c.runtime_dir);
    EXPECT_EQ(FindSessionBus(SystemEnv()), c.want)
        << "address " << c.address.value_or("(unset)") << ", runtime dir " << c.runtime_dir.value_or("(unset)");
  }
}

// RTLD_NOLOAD returns a handle only if the library is already in the process, so asking the
// question does not load it and spoil the later checks.
bool LibsecretLoaded() { return dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_NOLOAD) != nullptr; }

TEST(ChooseKeyringProviderTest, EnvironmentVariableWinsAndTouchesNoKeyring) {
  TempDir tmp;
  ScopedEnv env;
  env.Set("SKELDA_ENCRYPTION_KEY", "c29tZSBrZXk=").Set("HOME", tmp.path());
  LogCapture log;
  auto provider = ChooseKeyringProvider(SystemEnv());
  auto* chosen = dynamic_cast<EnvironmentKeyring*>(provider.get());
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->EnvVarName(), "SKELDA_ENCRYPTION_KEY");
  EXPECT_EQ(log.Text(), "debug: Using environment-based encryption key\n");
  EXPECT_FALSE(LibsecretLoaded());
  EXPECT_FALSE(std::filesystem::exists(tmp / ".skelda"));
}

TEST(ChooseKeyringProviderTest, NoReachableBusGivesTheFileKeyringAtOnce) {
  TempDir tmp;
  ScopedEnv env;
  env.Set("SKELDA_ENCRYPTION_KEY", std::nullopt).Set("HOME", tmp.path()).Set("XDG_RUNTIME_DIR", std::nullopt);
  struct Case {
    const char* what;
    std::optional<std::string> address;
  } cases[] = {
      {"missing socket", "unix:path=" + (tmp / "no-such-bus")},
      {"unset", std::nullopt},
      {"autolaunch", "autolaunch:"},
  };
  for (const auto& c : cases) {
    env.Set("DBUS_SESSION_BUS_ADDRESS", c.address);
    LogCapture log(spdlog::level::info);
    auto start = std::chrono::steady_clock::now();
    auto provider = ChooseKeyringProvider(SystemEnv());
    auto elapsed = std::chrono::steady_clock::now() - start;
    auto* file = dynamic_cast<FileKeyring*>(provider.get());
    ASSERT_NE(file, nullptr) << c.what;
    EXPECT_EQ(file->BaseDir(), tmp / ".skelda/keyring");
    EXPECT_EQ(log.Text(), "info: System keyring not available, using file-based keyring\n") << c.what;
    EXPECT_LT(elapsed, std::chrono::milliseconds(50)) << c.what;
  }
  EXPECT_FALSE(LibsecretLoaded());  // nothing was loaded to find that out
  EXPECT_FALSE(std::filesystem::exists(tmp / ".skelda"));  // and nothing written yet
}

// main's store is chosen on the first call that needs a secret, once, and never before: a
// command that needs none logs no choice. The configuration's logins reach the warning.
TEST(ChosenKeyringTest, ChoosesOnFirstUseOnly) {
  TempDir tmp;
  std::atomic<int> chosen = 0;
  ChosenKeyring keyring(
      [&]() -> std::unique_ptr<KeyringProvider> {
        ++chosen;
        return std::make_unique<FileKeyring>(tmp.path());
      },
      [] { return std::string("a@h, b@h"); });
  EXPECT_EQ(keyring.LoginsWithPasswords(), "a@h, b@h");
  EXPECT_EQ(chosen, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([&] { (void)keyring.Set("s", "u", "v"); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(*keyring.Get("s", "u"), "v");
  EXPECT_EQ(keyring.Source(), "the file keyring (" + tmp.path() + ")");
  EXPECT_EQ(chosen, 1);
}

}  // namespace
}  // namespace skelda::store

namespace skelda::store {
namespace {

// A desktop keyring stand-in that records every call.
class RecordingKeyring : public KeyringProvider {
 public:
  // Keeps a reference to the caller's vector, which must therefore outlive the keyring and the
  // probe that uses it. `has_key` decides whether Get finds a key.
  explicit RecordingKeyring(std::vector<std::string>& calls, bool has_key) : calls_(calls), has_key_(has_key) {}
  Status Delete(std::string_view service, std::string_view user) override {
    calls_.push_back("delete " + std::string(service) + "/" + std::string(user));
    return Ok();
  }
  Result<std::string> Get(std::string_view service, std::string_view user) override {
    calls_.push_back("get " + std::string(service) + "/" + std::string(user));
    if (has_key_) return std::string("a2V5");
    return Error("secret not found in keyring");
  }
  // The secret is left unnamed and unrecorded; the tests compare only the call and its two names.
  Status Set(std::string_view service, std::string_view user, std::string_view) override {
    calls_.push_back("set " + std::string(service) + "/" + std::string(user));
    return Ok();
  }

 private:
  std::vector<std::string>& calls_;
  bool has_key_;
};

TEST(ChooseKeyringProviderTest, AStoredKeySparesTheWriteAndDeleteProbe) {
  ScopedEnv env;
  env.Set("SKELDA_ENCRYPTION_KEY", std::nullopt);
  for (bool has_key : {true, false}) {
    std::vector<std::string> calls;
    LogCapture log;
    auto provider = ChooseKeyringProvider(SystemEnv(), std::make_unique<RecordingKeyring>(calls, has_key));
    ASSERT_NE(dynamic_cast<RecordingKeyring*>(provider.get()), nullptr);
    EXPECT_EQ(log.Text(), "debug: Using system keyring\n");
    std::vector<std::string> want = {"get skelda-cli/skelda-cli-encryption-key"};
    if (!has_key) {
      want.push_back("set skelda-cli-test/test-user");
      want.push_back("delete skelda-cli-test/test-user");
    }
    EXPECT_EQ(calls, want) << "key stored: " << has_key;
  }
}

}  // namespace
}  // namespace skelda::store

namespace skelda::store {
namespace {

// A desktop keyring whose every call waits until the test lets it go: a bus that never answers.
class StuckKeyring : public KeyringProvider {
 public:
  // Shared between the test and the keyring: `open` is the condition, guarded by `mu`, and `cv`
  // announces its change.
  struct Gate {
    std::mutex mu;
    std::condition_variable cv;
    bool open = false;
  };
  explicit StuckKeyring(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
  // The comma operator blocks in Wait first and yields the result only after the gate opens.
  Status Delete(std::string_view, std::string_view) override { return Wait(), Ok(); }
  Result<std::string> Get(std::string_view, std::string_view) override { return Wait(), std::string("a2V5"); }
  Status Set(std::string_view, std::string_view, std::string_view) override { return Wait(), Ok(); }

 private:
  void Wait() {
    std::unique_lock lock(gate_->mu);
    // The predicate covers spurious wake-ups and a gate opened before the wait begins, when the
    // notification has already passed.
    gate_->cv.wait(lock, [&] { return gate_->open; });
  }
  // Shared ownership keeps the mutex and condition variable alive for a probe thread that is still
  // inside Wait when the test function returns.
  std::shared_ptr<Gate> gate_;
};

TEST(ChooseKeyringProviderTest, AKeyringThatNeverAnswersGivesTheFileKeyringAtTheDeadline) {
  TempDir tmp;
  ScopedEnv env;
  env.Set("SKELDA_ENCRYPTION_KEY", std::nullopt).Set("HOME", tmp.path());
  auto gate = std::make_shared<StuckKeyring::Gate>();
  LogCapture log(spdlog::level::info);
  auto start = std::chrono::steady_clock::now();
  auto provider =
      ChooseKeyringProvider(SystemEnv(), std::make_unique<StuckKeyring>(gate), std::chrono::milliseconds(300));
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_NE(dynamic_cast<FileKeyring*>(provider.get()), nullptr);
  EXPECT_EQ(log.Text(), "info: System keyring not available, using file-based keyring\n");
  EXPECT_GE(elapsed, std::chrono::milliseconds(300));
  EXPECT_LT(elapsed, std::chrono::milliseconds(1500));
  {
    std::lock_guard lock(gate->mu);
    gate->open = true;
  }
  gate->cv.notify_all();  // the abandoned probe ends on its own
}

}  // namespace
}  // namespace skelda::store
