// Path helpers of the configuration store.
#include "utils/paths.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace skelda::utils {

// Normalises paths as text and builds errors from errno values. JoinPath, DirName, AbsPath and
// MakeDirs all pass their paths through CleanPath, so they share one set of rules for slashes and
// dots. AbsPath and MakeDirs also call the system and word its failures with ErrnoText.
Result<std::string> HomeDir() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return Error("$HOME is not defined");
  return std::string(home);
}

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
    // Removes the last real name, if there is one: "a/../../b" drops a, keeps the second ".." and
    // gives "../b", while "/../b" gives "/b".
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
  // A relative path can cancel out, as "a/.." does.
  return out.empty() ? "." : out;
}

std::string JoinPath(std::string_view a, std::string_view b) {
  // Without this, an empty first part would turn "b" into "/b".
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
  // Keeping the slash makes the parent of "/x" the root; an empty text would clean to ".".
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
  // ERANGE means the buffer is too small, so it doubles and tries again; other errors end the
  // call.
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return Error(ErrnoText("getwd", "", errno));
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
    // For "/a/b" this tries "/a", then "/a/b". An existing directory counts as success, even if
    // another process created it just now.
    if (mkdir(prefix.c_str(), 0777) != 0) {
      // Saved first, because the stat below can overwrite errno.
      int err = errno;
      if (err != EEXIST || stat(prefix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return Error(ErrnoText("mkdir", prefix, err == EEXIST ? ENOTDIR : err));
      }
    }
    if (slash == std::string::npos) return Ok();
    pos = slash + 1;
  }
}

}  // namespace skelda::utils
