// The three secret stores and the start-up choice between them.
#include "store/keyring.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/log.hpp"
#include "store/atomic_file.hpp"
#include "store/encryption.hpp"
#include "store/paths.hpp"
#include "store/secret_service.hpp"

namespace skelda::store {
namespace {

Error ErrnoError(const char* op, const std::string& path, int err) {
  return Error(ErrnoText(op, path, err));
}

// Creates `path` and its missing parents with `mode` (reduced by the umask).
Status MakePrivateDirs(const std::string& path, mode_t mode) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Ok();
    return ErrnoError("mkdir", path, ENOTDIR);
  }
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) SKELDA_TRY(MakePrivateDirs(path.substr(0, slash), mode));
  if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return ErrnoError("mkdir", path, errno);
  return Ok();
}

std::string ModeText(mode_t mode) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(mode & 07777));
  return buf;
}

Status MakeBaseDir(const std::string& path) {
  auto made = MakePrivateDirs(path, 0700);
  if (!made.ok()) return Error::Wrap("failed to create directory", made.error());
  return Ok();
}

// A key is a few dozen bytes; anything near this is not a key.
constexpr size_t kMaxKeyFileBytes = 4096;

// Reads a key file, a regular file of at most kMaxKeyFileBytes; on failure `*err` is the errno
// (EINVAL for something that is not a regular file, EFBIG for one too large to be a key).
Result<std::string> ReadWhole(const std::string& path, int* err, struct stat* info = nullptr) {
  return ReadRegularFile(path, kMaxKeyFileBytes, info, err);
}

// Holds an exclusive flock on a folder while it lives; without lock support it holds nothing.
class FolderLock {
 public:
  explicit FolderLock(const std::string& dir) : fd_(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0)
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

}  // namespace

Result<std::string> KeyringProvider::SetIfAbsent(std::string_view service, std::string_view user,
                                                 std::string_view secret) {
  auto existing = Get(service, user);
  if (existing.ok() && !existing->empty()) return std::move(existing).value();
  SKELDA_TRY(Set(service, user, secret));
  return std::string(secret);
}

// ---- SystemKeyring

Status SystemKeyring::Delete(std::string_view service, std::string_view user) {
  return SecretServiceClear(env_, service, user);
}

Result<std::string> SystemKeyring::Get(std::string_view service, std::string_view user) {
  return SecretServiceLookup(env_, service, user);
}

Status SystemKeyring::Set(std::string_view service, std::string_view user, std::string_view secret) {
  return SecretServiceStore(env_, service, user, secret);
}

// ---- FileKeyring

FileKeyring::FileKeyring(const Env& env) : base_dir_(DefaultBaseDir(env)) {}

std::string FileKeyring::DefaultBaseDir(const Env& env) {
  auto home = HomeDir(env);
  if (!home.ok()) return ".skelda/keyring";
  return JoinPath(*home, ".skelda/keyring");
}

std::string FileKeyring::FileName(std::string_view service, std::string_view user) {
  std::string name;
  name.reserve(service.size() + 1 + user.size());
  name.append(service).append("_").append(user);
  for (char& c : name)
    if (std::strchr("<>:\"/\\|?*", c) && c != '\0') c = '_';
  return name;
}

std::string FileKeyring::PathFor(std::string_view service, std::string_view user) const {
  return base_dir_ + "/" + FileName(service, user);
}

Result<std::string> FileKeyring::Get(std::string_view service, std::string_view user) {
  struct stat dir {};
  if (stat(base_dir_.c_str(), &dir) == 0 && !S_ISDIR(dir.st_mode))
    return Error("keyring folder " + base_dir_ + " is not a directory");
  int err = 0;
  struct stat st {};
  const std::string path = PathFor(service, user);
  auto key = ReadWhole(path, &err, &st);
  if (!key.ok() && err == ENOENT) return Error(key.error().Text(), ErrorKind::kNotFound);
  if (key.ok()) {
    // Others who can read the key can read every stored password.
    if (st.st_mode & 0077)
      log::WriteAlways(log::Level::kWarn, "key file " + path + " can be read by other users (mode " +
                                              ModeText(st.st_mode) + "); restrict it with: chmod 600 " + path);
    if (dir.st_mode & 0077)
      log::WriteAlways(log::Level::kWarn, "keyring folder " + base_dir_ + " is open to other users (mode " +
                                              ModeText(dir.st_mode) + "); restrict it with: chmod 700 " + base_dir_);
  }
  return key;
}

Status FileKeyring::Delete(std::string_view service, std::string_view user) {
  std::string path = PathFor(service, user);
  if (unlink(path.c_str()) != 0) return ErrnoError("remove", path, errno);
  return Ok();
}

Status FileKeyring::Set(std::string_view service, std::string_view user, std::string_view secret) {
  SKELDA_TRY(MakeBaseDir(base_dir_));
  return WriteFileAtomic(PathFor(service, user), secret, 0600);
}

Result<std::string> FileKeyring::SetIfAbsent(std::string_view service, std::string_view user,
                                             std::string_view secret) {
  SKELDA_TRY(MakeBaseDir(base_dir_));
  // The lock orders processes that run this at once; exclusive creation keeps the first key
  // even against writers that do not take the lock.
  FolderLock lock(base_dir_);
  const std::string path = PathFor(service, user);
  int err = 0;
  auto existing = ReadWhole(path, &err);
  if (existing.ok() && !existing->empty()) return std::move(existing).value();
  if (!existing.ok() && err != ENOENT) return existing.error();  // unreadable: leave it alone
  if (!existing.ok()) {
    auto created = CreateFileExclusive(path, secret, 0600);
    if (!created.ok()) return created.error();
    if (*created) return std::string(secret);
    auto winner = ReadWhole(path, &err);
    if (!winner.ok() || !winner->empty()) return winner;
  }
  // The file is there but empty: it counts as missing and is replaced.
  SKELDA_TRY(WriteFileAtomic(path, secret, 0600));
  return std::string(secret);
}

// ---- EnvironmentKeyring

Status EnvironmentKeyring::Delete(std::string_view, std::string_view) {
  return Error("deleting environment variables at runtime is not supported");
}

Result<std::string> EnvironmentKeyring::Get(std::string_view, std::string_view) {
  const char* value = set_ ? set_->c_str() : env_.Get(env_var_name_.c_str());
  if (!value || !*value) return Error("environment variable " + env_var_name_ + " not found or empty");
  return std::string(value);
}

Status EnvironmentKeyring::Set(std::string_view, std::string_view, std::string_view secret) {
  if (setenv(env_var_name_.c_str(), std::string(secret).c_str(), 1) != 0) {
    Error cause(std::strerror(errno));
    return Error::Wrap("failed to set environment variable", cause);
  }
  set_ = std::string(secret);
  return Ok();
}

// ---- the process-wide store

std::unique_ptr<KeyringProvider> ChooseKeyringProvider(const Env& env) {
  // No bus to reach: nothing to probe, no thread to start.
  if (!env.Has(kEncryptionKeyEnvVar) && !FindSessionBus(env)) {
    log::Info("System keyring not available, using file-based keyring");
    return std::make_unique<FileKeyring>(env);
  }
  return ChooseKeyringProvider(env, std::make_unique<SystemKeyring>(env));
}

namespace {

// Whether the desktop keyring works. A stored encryption key proves it: the write-and-delete
// probe (and the keyring daemon saving its file twice) is needed only when there is none yet.
bool SystemKeyringWorks(KeyringProvider& system, std::string& delete_failure) {
  if (auto key = system.Get(kEncryptionKeyService, kEncryptionKeyUser); key.ok() && !key->empty()) return true;
  if (!system.Set("skelda-cli-test", "test-user", "test").ok()) return false;
  if (auto deleted = system.Delete("skelda-cli-test", "test-user"); !deleted.ok())
    delete_failure = deleted.error().Text();
  return true;
}

// The probe's result, shared with its thread, which may outlive the wait for it.
struct Probe {
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;
  bool works = false;
  std::string delete_failure;
  std::unique_ptr<KeyringProvider> system;
};

}  // namespace

std::unique_ptr<KeyringProvider> ChooseKeyringProvider(const Env& env, std::unique_ptr<KeyringProvider> system,
                                                       std::chrono::milliseconds deadline) {
  if (env.Has(kEncryptionKeyEnvVar)) {
    log::Debug("Using environment-based encryption key");
    return std::make_unique<EnvironmentKeyring>(kEncryptionKeyEnvVar, env);
  }
  // The probe talks to other processes (the bus, the keyring daemon, libsecret's own calls),
  // none of which bounds its waits: it runs on a thread of its own, and past the deadline the
  // file keyring is used while the probe is left to end by itself.
  auto probe = std::make_shared<Probe>();
  probe->system = std::move(system);
  auto run = [probe] {
    std::string delete_failure;
    const bool works = SystemKeyringWorks(*probe->system, delete_failure);
    std::lock_guard lock(probe->mu);
    probe->works = works;
    probe->delete_failure = std::move(delete_failure);
    probe->done = true;
    probe->cv.notify_all();
  };
  try {
    std::thread(run).detach();
  } catch (const std::system_error&) {
    run();  // no thread to be had: the probe runs here, without the deadline
  }
  std::unique_lock lock(probe->mu);
  if (!probe->cv.wait_for(lock, deadline, [&] { return probe->done; }) || !probe->works) {
    log::Info("System keyring not available, using file-based keyring");
    return std::make_unique<FileKeyring>(env);
  }
  if (!probe->delete_failure.empty())
    log::Warn("Failed to delete test entry from system keyring: {}", probe->delete_failure);
  log::Debug("Using system keyring");
  return std::move(probe->system);
}

}  // namespace skelda::store
