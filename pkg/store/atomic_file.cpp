// Atomic replace, exclusive creation and lock files.
#include "store/atomic_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

#include "store/paths.hpp"

namespace skelda::store {
namespace {

constexpr int kMaxLinks = 40;

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporary files that exist right now, removed by the handler of a signal that ends the process.
// Plain slots and atomics only: the handler may run at any moment on any thread.
constexpr int kTempSlots = 16;
std::atomic<char*> live_temps[kTempSlots];
constexpr int kCleanupSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction previous_actions[3];

void RemoveTempsOnSignal(int sig, siginfo_t* info, void* context) {
  int saved_errno = errno;
  for (auto& slot : live_temps)
    if (char* path = slot.exchange(nullptr)) unlink(path);
  errno = saved_errno;
  for (int i = 0; i < 3; ++i) {
    if (kCleanupSignals[i] != sig) continue;
    const struct sigaction& prev = previous_actions[i];
    if (prev.sa_flags & SA_SIGINFO) {
      if (prev.sa_sigaction) prev.sa_sigaction(sig, info, context);
    } else if (prev.sa_handler == SIG_IGN) {
    } else if (prev.sa_handler == SIG_DFL) {
      signal(sig, SIG_DFL);
      raise(sig);  // delivered once this handler returns: the process ends as it would have
    } else {
      prev.sa_handler(sig);
    }
  }
}

void InstallCleanupHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int i = 0; i < 3; ++i) {
      struct sigaction sa {};
      sa.sa_sigaction = &RemoveTempsOnSignal;
      sa.sa_flags = SA_SIGINFO | SA_RESTART;
      sigemptyset(&sa.sa_mask);
      for (int s : kCleanupSignals) sigaddset(&sa.sa_mask, s);
      sigaction(kCleanupSignals[i], &sa, &previous_actions[i]);
    }
  });
}

void TrackTemp(const std::string& path) {
  InstallCleanupHandlers();
  char* copy = strdup(path.c_str());
  if (!copy) return;
  for (auto& slot : live_temps) {
    char* expected = nullptr;
    if (slot.compare_exchange_strong(expected, copy)) return;
  }
  free(copy);  // more writes at once than slots: that file is only swept later
}

void UntrackTemp(const std::string& path) {
  for (auto& slot : live_temps) {
    char* p = slot.load();
    if (p && path == p && slot.compare_exchange_strong(p, nullptr)) {
      free(p);
      return;
    }
  }
}

// The process's umask, read without changing it (umask() sets it, which other threads would see).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  mode_t mask = umask(022);
  umask(mask);
  return mask;
}

constexpr std::string_view kTempInfix = ".tmp";

// A temporary file beside `target`, opened for writing with mode 0600 whatever the final mode:
// until it is renamed it may hold secrets. The name is unique per process and call, and starts
// with "." + base + ".tmp" + pid + "-", which lets a later writer tell a dead writer's leftovers.
Result<int> OpenTemp(const std::string& target, std::string* tmp_path) {
  constexpr mode_t mode = 0600;
  static std::atomic<unsigned> counter{0};
  const std::string dir = DirName(target);
  const std::string base = BaseName(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::string name = dir + "/." + base + std::string(kTempInfix) + std::to_string(getpid()) + "-" +
                       std::to_string(counter.fetch_add(1)) + "-" + std::to_string(ts.tv_nsec);
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      TrackTemp(name);
      *tmp_path = std::move(name);
      return fd;
    }
    if (errno != EEXIST) return Error(ErrnoText("open", name, errno));
  }
  return Error(ErrnoText("open", dir, EEXIST));
}

Status WriteAll(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error(ErrnoText("write", path, errno));
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  if (fsync(fd) != 0) return Error(ErrnoText("sync", path, errno));
  return Ok();
}

void SyncDir(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: the rename is already visible to every reader
  close(fd);
}

// Removes a temporary file and forgets it.
void DropTemp(const std::string& tmp) {
  unlink(tmp.c_str());
  UntrackTemp(tmp);
}

// Writes `contents` into a new temporary file beside `target`; it gets permission bits `mode`
// (less the umask unless `exact_mode`) once written, just before it takes the target's place.
// The caller renames or links it, then calls DropTemp.
Result<std::string> WriteTemp(const std::string& target, std::string_view contents, mode_t mode,
                              bool exact_mode, const struct stat* owner) {
  std::string tmp;
  auto fd = OpenTemp(target, &tmp);
  if (!fd.ok()) return fd.error();
  Status st = Ok();
  if (owner != nullptr && (owner->st_uid != geteuid() || owner->st_gid != getegid())) {
    if (fchown(*fd, owner->st_uid, owner->st_gid) != 0) {
      // Keeping the owner is only possible for root; the content matters more.
    }
  }
  st = WriteAll(*fd, contents, tmp);
  const mode_t final_mode = exact_mode ? mode : mode & ~CurrentUmask();
  if (st.ok() && fchmod(*fd, final_mode) != 0) st = Error(ErrnoText("chmod", tmp, errno));
  if (close(*fd) != 0 && st.ok()) st = Error(ErrnoText("close", tmp, errno));
  if (!st.ok()) {
    DropTemp(tmp);
    return st.error();
  }
  return tmp;
}

// Removes the temporary files of earlier writes of `target` whose writer is gone (killed before
// it could clean up). Called with the target's lock held, so no live writer that takes the lock
// is between its temporary file and its rename; one whose process still runs is left alone.
void SweepStaleTemps(const std::string& target) {
  const std::string dir = DirName(target);
  const std::string prefix = "." + BaseName(target) + std::string(kTempInfix);
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (!name.starts_with(prefix)) continue;
    std::string_view rest = name.substr(prefix.size());
    size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos) continue;
    pid_t pid = 0;
    bool digits = true;
    for (char c : rest.substr(0, dash)) {
      if (c < '0' || c > '9' || pid > 1'000'000'000) digits = false;
      else pid = pid * 10 + (c - '0');
    }
    if (!digits || pid == getpid()) continue;
    if (kill(pid, 0) == 0 || errno != ESRCH) continue;  // still running (or not ours to ask)
    unlinkat(dirfd(d), e->d_name, 0);
  }
  closedir(d);
}

}  // namespace

Result<std::string> ResolveWriteTarget(const std::string& path) {
  std::string current = path;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0) {
      if (errno == ENOENT) return current;
      return Error(ErrnoText("lstat", current, errno));
    }
    if (!S_ISLNK(st.st_mode)) return current;
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = readlink(current.c_str(), buf.data(), buf.size());
    if (n < 0) return Error(ErrnoText("readlink", current, errno));
    std::string link(buf.data(), static_cast<size_t>(n));
    current = (!link.empty() && link.front() == '/') ? CleanPath(link) : JoinPath(DirName(current), link);
  }
  return Error(ErrnoText("open", path, ELOOP));
}

Status WriteFileAtomic(const std::string& path, std::string_view contents, mode_t new_file_mode,
                       mode_t kept_bits) {
  auto target = ResolveWriteTarget(path);
  if (!target.ok()) return target.error();
  struct stat st {};
  bool exists = stat(target->c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return Error(ErrnoText("stat", *target, errno));
  if (exists && S_ISDIR(st.st_mode)) return Error(ErrnoText("open", *target, EISDIR));
  // A rename would replace even a file the user made read-only; refuse as writing in place would.
  if (exists && faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0)
    return Error(ErrnoText("open", *target, errno));
  auto tmp = exists ? WriteTemp(*target, contents, st.st_mode & 07777 & kept_bits, true, &st)
                    : WriteTemp(*target, contents, new_file_mode, false, nullptr);
  if (!tmp.ok()) return tmp.error();
  if (rename(tmp->c_str(), target->c_str()) != 0) {
    int err = errno;
    DropTemp(*tmp);
    return Error(ErrnoText("rename", *target, err));
  }
  UntrackTemp(*tmp);
  SyncDir(DirName(*target));
  return Ok();
}

Result<bool> CreateFileExclusive(const std::string& path, std::string_view contents, mode_t mode) {
  auto target = ResolveWriteTarget(path);
  if (!target.ok()) return target.error();
  auto tmp = WriteTemp(*target, contents, mode, false, nullptr);
  if (!tmp.ok()) return tmp.error();
  // link() fails when the name exists, so the complete file appears at once or not at all.
  int rc = link(tmp->c_str(), target->c_str());
  int err = errno;
  DropTemp(*tmp);
  if (rc != 0) {
    if (err == EEXIST) return false;
    return Error(ErrnoText("link", *target, err));
  }
  SyncDir(DirName(*target));
  return true;
}

namespace internal {

Result<std::string> BeginTempFile(const std::string& target) {
  std::string tmp;
  auto fd = OpenTemp(target, &tmp);
  if (!fd.ok()) return fd.error();
  close(*fd);
  return tmp;
}

}  // namespace internal

Result<FileLock> FileLock::Acquire(const std::string& lock_path) {
  int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Error(ErrnoText("open", lock_path, errno));
  while (flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    int err = errno;
    close(fd);
    return Error(ErrnoText("flock", lock_path, err));
  }
  return FileLock(fd);
}

Result<FileLock> FileLock::Beside(const std::string& path) {
  auto target = ResolveWriteTarget(path);
  if (!target.ok()) return target.error();
  auto lock = Acquire(*target + ".lock");
  if (lock.ok()) SweepStaleTemps(*target);
  return lock;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);  // closing the descriptor releases the lock
}

}  // namespace skelda::store
