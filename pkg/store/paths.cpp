// Path helpers of the configuration store.
#include "store/paths.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace skelda::store {

Result<std::string> HomeDir(const Env& env) {
  const char* home = env.Get("HOME");
  if (home == nullptr || *home == '\0') return Error("$HOME is not defined");
  return std::string(home);
}

// Keeps a stack of segments. "/a/../../b//c/" pushes a, pops it, drops the second ".." at the root
// and gives "/b/c"; the relative "../a/../../b" keeps its leading steps and gives "../../b".
std::string CleanPath(std::string_view path) {
  if (path.empty()) return ".";
  const bool rooted = path.front() == '/';
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view seg = path.substr(i, j - i);
    i = j + 1;
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(seg);
      }  // ".." above the root stays at the root
      continue;
    }
    parts.push_back(seg);
  }
  std::string out = rooted ? "/" : "";
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += '/';
    out += parts[k];
  }
  return out.empty() ? "." : out;
}

// An absolute `b` does not replace `a`: "/a" and "/b" give "/a/b".
std::string JoinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return CleanPath(b);
  if (b.empty()) return CleanPath(a);
  std::string joined(a);
  joined += '/';
  joined += b;
  return CleanPath(joined);
}

std::string DirName(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // The slash is kept so that "/a" yields "/" and not "."; CleanPath strips it elsewhere, as in
  // "a/b" to "a". A trailing slash counts: "a/b/" gives "a/b".
  return CleanPath(path.substr(0, slash + 1));
}

std::string ErrnoText(std::string_view op, std::string_view path, int err) {
  std::string reason = std::strerror(err);
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  std::string out(op);
  if (!path.empty()) {
    out += ' ';
    out += path;
  }
  out += ": ";
  out += reason;
  return out;
}

Result<std::string> AbsPath(std::string_view path) {
  if (!path.empty() && path.front() == '/') return CleanPath(path);
  std::vector<char> buf(4096);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return Error(ErrnoText("getwd", "", errno));
    // ERANGE means that the buffer is too small, so it doubles from 4096 bytes until the directory
    // fits.
    buf.resize(buf.size() * 2);
  }
  return JoinPath(buf.data(), path);
}

Status MakeDirs(const std::string& path) {
  std::string clean = CleanPath(path);
  struct stat st {};
  if (stat(clean.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Ok();
    return Error(ErrnoText("mkdir", clean, ENOTDIR));
  }
  // Create each missing component from the top down.
  size_t pos = clean.front() == '/' ? 1 : 0;
  while (true) {
    size_t slash = clean.find('/', pos);
    std::string prefix = slash == std::string::npos ? clean : clean.substr(0, slash);
    if (mkdir(prefix.c_str(), 0777) != 0) {
      int err = errno;
      // An existing directory is fine, including one that another process made since the stat
      // above. An existing non-directory is reported as ENOTDIR.
      if (err != EEXIST || stat(prefix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return Error(ErrnoText("mkdir", prefix, err == EEXIST ? ENOTDIR : err));
      }
    }
    if (slash == std::string::npos) return Ok();
    pos = slash + 1;
  }
}

namespace {

// Picks the largest unit that divides evenly: 4096 gives "4 KiB", 1572864 gives "1536 KiB" and
// 5000 gives "5000 bytes".
std::string SizeText(size_t bytes) {
  if (bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

Result<std::string> ReadRegularFile(const std::string& path, size_t max_bytes, struct stat* info, int* err) {
  int ignored = 0;
  int& code = err ? *err : ignored;
  code = 0;
  const auto fail = [&](int e, Error error) -> Result<std::string> {
    code = e;
    return error;
  };
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(errno, Error(ErrnoText("open", path, errno)));
  struct stat st {};
  // Checking the open descriptor rather than the path means that the file judged here is the file
  // read below, even if the name is replaced meanwhile.
  if (fstat(fd, &st) != 0) {
    // errno is saved first because close may change it.
    int e = errno;
    close(fd);
    return fail(e, Error(ErrnoText("stat", path, e)));
  }
  if (info) *info = st;
  const auto too_large = [&] {
    close(fd);
    return fail(EFBIG, Error("read " + path + ": file is larger than " + SizeText(max_bytes)));
  };
  if (S_ISDIR(st.st_mode)) {
    close(fd);
    return fail(EISDIR, Error(ErrnoText("read", path, EISDIR)));
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return fail(EINVAL, Error("open " + path + ": not a regular file"));
  }
  // Exactly `max_bytes` is accepted. This refuses a large file before reading it; the loop checks
  // again because the size can change.
  if (static_cast<uint64_t>(st.st_size) > max_bytes) return too_large();
  std::string data;
  char buf[8192];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      close(fd);
      return fail(e, Error(ErrnoText("read", path, e)));
    }
    if (n == 0) break;
    if (data.size() + static_cast<size_t>(n) > max_bytes) return too_large();  // grew while read
    data.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return data;
}

}  // namespace skelda::store
