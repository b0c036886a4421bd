// Spool: a nameless temporary file written through a stdio_filebuf and read back with read(2).
#include "cmd/skelda/run/spool.hpp"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ext/stdio_filebuf.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace skelda::cmd {

namespace {

Error SystemError(const std::string& what, int err) { return Error(what + ": " + std::strerror(err)); }

// A file without a name in `dir`, read-write, 0600; -1 with errno set when none can be made.
int NamelessFile(const std::string& dir) {
#ifdef O_TMPFILE
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
#endif
  std::string path = dir + "/skelda-spool-XXXXXX";
  int fd2 = mkostemp(path.data(), O_CLOEXEC);
  if (fd2 >= 0) unlink(path.c_str());
  return fd2;
}

}  // namespace

struct Spool::Impl {
  explicit Impl(int fd_) : fd(fd_), buf(fd_, std::ios::in | std::ios::out, 1 << 16), out(&buf) {}
  int fd;
  __gnu_cxx::stdio_filebuf<char> buf;  // closes fd
  std::ostream out;
};

Spool::Spool(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Spool::~Spool() = default;

Result<std::unique_ptr<Spool>> Spool::Open(const Env* env) {
  std::string dir = env ? env->Value("TMPDIR") : "";
  if (dir.empty()) dir = "/tmp";
  const int fd = NamelessFile(dir);
  if (fd < 0) return SystemError("failed to create a temporary file in " + dir, errno);
  return std::unique_ptr<Spool>(new Spool(std::make_unique<Impl>(fd)));
}

std::ostream& Spool::Out() { return impl_->out; }

Status Spool::CopyTo(std::ostream& out, int out_fd) {
  impl_->out.flush();
  if (!impl_->out) return Error("failed to write the temporary file");
  off_t done = 0;
  if (out_fd >= 0) {
    struct stat st {};
    out.flush();
    if (!out) return Error("failed to write the output");
    if (fstat(impl_->fd, &st) < 0) return SystemError("failed to read the temporary file", errno);
    while (done < st.st_size) {
      const ssize_t n = sendfile(out_fd, impl_->fd, &done, static_cast<size_t>(st.st_size - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // the rest goes through `out`
    }
    if (done == st.st_size) return Ok();
  }
  if (lseek(impl_->fd, done, SEEK_SET) < 0) return SystemError("failed to read the temporary file", errno);
  std::vector<char> piece(1 << 16);
  for (;;) {
    const ssize_t n = read(impl_->fd, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SystemError("failed to read the temporary file", errno);
    if (n == 0) break;
    out.write(piece.data(), n);
    if (!out) return Error("failed to write the output");
  }
  out.flush();
  if (!out) return Error("failed to write the output");
  return Ok();
}

}  // namespace skelda::cmd
