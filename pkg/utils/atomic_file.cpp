// Atomic replace, exclusive creation and lock files.
#include "utils/atomic_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "utils/paths.hpp"

namespace skelda::utils {
namespace {

// Replaces or creates files so that readers see either the old state or the complete new content,
// and provides advisory locks held through an open descriptor. Both write paths first follow
// symbolic links to the real target, at most this many, then write and sync a temporary file in
// the target's directory. Replacement publishes it with rename, exclusive creation with link, and
// the directory is synced afterwards. Being in the same directory keeps the temporary file on the
// same file system, which rename and link need. The write functions take no lock themselves;
// callers that read, change and write back must hold a FileLock around the whole sequence.
constexpr int kMaxLinks = 40;

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A temporary file beside `target`, opened for writing. The name is unique per process and call.
Result<int> OpenTemp(const std::string& target, mode_t mode, std::string* tmp_path) {
  // Shared by all threads; with the process id it keeps concurrent calls from choosing the same
  // name.
  static std::atomic<unsigned> counter{0};
  const std::string dir = DirName(target);
  const std::string base = BaseName(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::string name = dir + "/." + base + ".tmp" + std::to_string(getpid()) + "-" +
                       std::to_string(counter.fetch_add(1)) + "-" + std::to_string(ts.tv_nsec);
    // O_EXCL makes an existing name, even a symbolic link, fail with EEXIST instead of being
    // opened. Only that error leads to another attempt with a new name.
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      *tmp_path = std::move(name);
      return fd;
    }
    if (errno != EEXIST) return Error(ErrnoText("open", name, errno));
  }
  return Error(ErrnoText("open", dir, EEXIST));
}

Status WriteAll(int fd, std::string_view data, const std::string& path) {
  // write may take only part of the data, so the view is shortened by what was written until
  // nothing is left.
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error(ErrnoText("write", path, errno));
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  // The data must reach the disk before the caller gives the file its final name; otherwise a
  // crash could leave that name on incomplete content.
  if (fsync(fd) != 0) return Error(ErrnoText("sync", path, errno));
  return Ok();
}

void SyncDir(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: the rename is already visible to every reader
  close(fd);
}

// Writes `contents` into a new temporary file beside `target` with permission bits `mode`.
// `exact_mode` sets the bits as given; otherwise the umask applies.
Result<std::string> WriteTemp(const std::string& target, std::string_view contents, mode_t mode,
                              bool exact_mode, const struct stat* owner) {
  std::string tmp;
  // With exact_mode the file starts as 0600 and fchmod sets the final bits, because open's mode is
  // reduced by the umask and fchmod's is not.
  auto fd = OpenTemp(target, exact_mode ? 0600 : mode, &tmp);
  if (!fd.ok()) return fd.error();
  Status st = Ok();
  if (exact_mode && fchmod(*fd, mode) != 0) st = Error(ErrnoText("chmod", tmp, errno));
  if (st.ok() && owner != nullptr && (owner->st_uid != geteuid() || owner->st_gid != getegid())) {
    if (fchown(*fd, owner->st_uid, owner->st_gid) != 0) {
      // Keeping the owner is only possible for root; the content matters more.
    }
  }
  if (st.ok()) st = WriteAll(*fd, contents, tmp);
  // The descriptor is closed on every path, but a close error is reported only when nothing failed
  // earlier.
  if (close(*fd) != 0 && st.ok()) st = Error(ErrnoText("close", tmp, errno));
  if (!st.ok()) {
    // On failure the temporary file is removed here; on success the caller owns it and must rename
    // or unlink it.
    unlink(tmp.c_str());
    return st.error();
  }
  return tmp;
}

}  // namespace

// Needed because rename would replace a symbolic link itself, not the file it points to.
Result<std::string> ResolveWriteTarget(const std::string& path) {
  std::string current = path;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0) {
      // A missing name is a valid result: it is a new file, or the end of a dangling link, and
      // will be created there.
      if (errno == ENOENT) return current;
      return Error(ErrnoText("lstat", current, errno));
    }
    if (!S_ISLNK(st.st_mode)) return current;
    // For a link st_size is the length of its text; 255 stands in when the file system reports 0.
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = readlink(current.c_str(), buf.data(), buf.size());
    if (n < 0) return Error(ErrnoText("readlink", current, errno));
    // readlink adds no terminating NUL, so the length has to come from n.
    std::string link(buf.data(), static_cast<size_t>(n));
    // A relative link counts from the directory of the link: "b/c" in /etc/a is joined to /etc.
    current = (!link.empty() && link.front() == '/') ? CleanPath(link) : JoinPath(DirName(current), link);
  }
  // Too many links, or a loop such as a -> b -> a, ends here.
  return Error(ErrnoText("open", path, ELOOP));
}

Status WriteFileAtomic(const std::string& path, std::string_view contents, mode_t new_file_mode) {
  auto target = ResolveWriteTarget(path);
  if (!target.ok()) return target.error();
  struct stat st {};
  bool exists = stat(target->c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return Error(ErrnoText("stat", *target, errno));
  if (exists && S_ISDIR(st.st_mode)) return Error(ErrnoText("open", *target, EISDIR));
  // A rename would replace even a file the user made read-only; refuse as writing in place would.
  if (exists && faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0)
    return Error(ErrnoText("open", *target, errno));
  // An existing file keeps its permission bits whatever the umask: 0640 stays 0640. A new file
  // follows the umask: 0666 under 022 becomes 0644.
  auto tmp = exists ? WriteTemp(*target, contents, st.st_mode & 07777, true, &st)
                    : WriteTemp(*target, contents, new_file_mode, false, nullptr);
  if (!tmp.ok()) return tmp.error();
  if (rename(tmp->c_str(), target->c_str()) != 0) {
    // Saved first because unlink may overwrite errno.
    int err = errno;
    unlink(tmp->c_str());
    return Error(ErrnoText("rename", *target, err));
  }
  SyncDir(DirName(*target));
  return Ok();
}

// Returns false when the name is already taken, which is not an error; the existing file is left
// untouched.
Result<bool> CreateFileExclusive(const std::string& path, std::string_view contents, mode_t mode) {
  auto target = ResolveWriteTarget(path);
  if (!target.ok()) return target.error();
  auto tmp = WriteTemp(*target, contents, mode, false, nullptr);
  if (!tmp.ok()) return tmp.error();
  // link() fails when the name exists, so the complete file appears at once or not at all.
  int rc = link(tmp->c_str(), target->c_str());
  int err = errno;
  // Right in both cases: after a successful link the temporary name is just a second name for the
  // same file, and after a failed one it is a leftover.
  unlink(tmp->c_str());
  if (rc != 0) {
    if (err == EEXIST) return false;
    return Error(ErrnoText("link", *target, err));
  }
  SyncDir(DirName(*target));
  return true;
}

Result<FileLock> FileLock::Acquire(const std::string& lock_path) {
  int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Error(ErrnoText("open", lock_path, errno));
  // Blocks until the lock is free; a signal that interrupts the wait only restarts it.
  while (flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    int err = errno;
    close(fd);
    return Error(ErrnoText("flock", lock_path, err));
  }
  return FileLock(fd);
}

// Links are resolved first so that callers using the link and callers using the real path meet at
// the same lock. The lock is a separate file because a rename puts a new file under the target
// name, while a flock stays with the old one.
Result<FileLock> FileLock::Beside(const std::string& path) {
  auto target = ResolveWriteTarget(path);
  if (!target.ok()) return target.error();
  return Acquire(*target + ".lock");
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // Closing releases the lock held so far. The source is then set to -1 so that only one object
    // closes the descriptor.
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);  // closing the descriptor releases the lock
}

}  // namespace skelda::utils
