// Safe file writes: atomic replace (temporary file in the same folder, fsync, rename, mode kept,
// symlinks followed), exclusive creation, and an advisory lock file beside a file.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace skelda::store {

// The file a write to `path` really lands on: the end of its chain of symbolic links (relative
// link targets are taken from the link's folder). The end need not exist yet.
Result<std::string> ResolveWriteTarget(const std::string& path);

// Replaces the file at `path` (or the file its symlinks lead to) with `contents` so that a reader
// sees either the old or the new file, never a part. An existing file keeps those of its
// permission bits that are in `kept_bits` (a private file passes 0700: whatever others could
// read before, the rewrite is its owner's only); a new one gets `new_file_mode` less the umask.
// On failure the old file is untouched and no temporary file is left behind. The temporary file
// is mode 0600 until it is complete, and is removed when SIGTERM, SIGINT or SIGHUP ends the
// process meanwhile.
Status WriteFileAtomic(const std::string& path, std::string_view contents, mode_t new_file_mode = 0644,
                       mode_t kept_bits = 07777);

// Creates the file with `contents` only if nothing exists at `path`, atomically (a reader never
// sees it half written). Returns false, writing nothing, when the file already existed.
Result<bool> CreateFileExclusive(const std::string& path, std::string_view contents,
                                 mode_t mode = 0644);

// An exclusive advisory lock (flock) held until the object is destroyed.
class FileLock {
 public:
  // Waits for the lock on `lock_path`, creating that file (mode 0600) when missing.
  static Result<FileLock> Acquire(const std::string& lock_path);
  // The lock that serialises read-modify-write cycles of `path`: "<target>.lock" beside the file
  // its symlinks lead to, so every path to one file shares one lock. Once held, temporary files
  // of the target left by writers that are gone (killed) are removed.
  static Result<FileLock> Beside(const std::string& path);

  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

namespace internal {
// The temporary file a rewrite of `target` starts with, created empty and tracked as during a
// write (mode 0600, removed by those signals). For tests of that moment.
Result<std::string> BeginTempFile(const std::string& target);
}  // namespace internal

}  // namespace skelda::store
