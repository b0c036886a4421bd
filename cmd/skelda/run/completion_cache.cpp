// Completion's name cache: where it lives and what a change drops.
#include "cmd/skelda/run/completion_cache.hpp"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "core/text.hpp"
#include "store/paths.hpp"

namespace skelda::cmd {

namespace {

// File-name-safe and unambiguous: bytes other than letters, digits, '.', '-' and '_' as %XX.
std::string Encode(std::string_view s) {
  // The unsigned char parameter matters, since std::isalnum is undefined for negative values.
  // Escaping '/' keeps a key such as "repositories/a" one file name instead of a path into a
  // subfolder.
  return core::PercentEncode(s, [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; });
}

// Splits at '/' first and decodes afterwards, so an encoded slash inside a name does not split it.
// Empty segments are dropped: "/projects//a/" gives "projects" and "a".
std::vector<std::string> Segments(std::string_view path) {
  std::vector<std::string> out;
  while (!path.empty()) {
    if (path.front() == '/') {
      path.remove_prefix(1);
      continue;
    }
    size_t end = path.find('/');
    out.push_back(core::PercentDecodeLenient(path.substr(0, end)));
    path = end == std::string_view::npos ? std::string_view() : path.substr(end);
  }
  return out;
}

// $XDG_CACHE_HOME (absolute), else ~/.cache, with our folder in it.
Result<std::string> CacheHome() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  std::string base = xdg ? xdg : "";
  if (base.empty() || base[0] != '/') {
    auto home = store::HomeDir();
    if (!home) return home.error();
    base = store::JoinPath(*home, ".cache");
  }
  return store::JoinPath(base, "skelda-cli");
}

}  // namespace

Result<std::string> CompletionCacheDir(std::string_view username, std::string_view server) {
  auto home = CacheHome();
  if (!home) return home.error();
  return store::JoinPath(*home, "completion/" + Encode(std::string(username) + "@" + std::string(server)));
}

Result<std::string> TlsSessionCacheDir() {
  auto home = CacheHome();
  if (!home) return home.error();
  return store::JoinPath(*home, "tls");
}

std::string CompletionCacheFile(const std::string& dir, std::string_view key) {
  return store::JoinPath(dir, Encode(key));
}

void ForgetChangedNames(const std::string& dir, std::string_view method, std::string_view path) {
  (void)method;  // any accepted change may add, rename or remove a name
  const auto seg = Segments(path);
  if (seg.empty()) return;
  std::vector<std::string> keys;
  if (seg[0] == "projects") {
    // "/projects/a/repositories/b" drops only "repositories/a", while "/projects/a" drops
    // "projects" and "repositories/a", and "/projects" just "projects".
    if (seg.size() >= 3 && seg[2] == "repositories") {
      keys.push_back("repositories/" + seg[1]);
    } else {
      keys.push_back("projects");
      if (seg.size() >= 2) keys.push_back("repositories/" + seg[1]);
    }
  } else if (seg[0] == "users" || seg[0] == "registries" || seg[0] == "scanners") {
    keys.push_back(seg[0]);
  }
  // The result of unlink is ignored, so a key that has no cache file is simply passed over.
  for (const auto& key : keys) unlink(CompletionCacheFile(dir, key).c_str());
}

}  // namespace skelda::cmd
