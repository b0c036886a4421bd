// The names shell completion offers from the server, cached per login for a short while, and
// dropped when this client changes what they name. Each kind of names declares the changes that
// make it stale; the cache keeps that declaration with the names, so it knows nothing of resources.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/skelda/session/client.hpp"
#include "core/env.hpp"
#include "core/result.hpp"
#include "store/config.hpp"

namespace skelda::cmd {

// How long fetched names are offered again without asking the server.
inline constexpr std::chrono::seconds kCacheTtl{180};

// One kind of cached names. `key` names its file ("projects", "repositories/<project>", ...).
// `stale_on` are the changes that may add, rename or remove one of the names: paths below the
// API base path, "/"-separated, where a segment "*" stands for any one segment and a last
// segment "**" for any rest (none included). A pattern that starts with "!" exempts the changes
// it matches. Example: {"projects/**", "!projects/*/repositories/**"}.
struct NameSource {
  std::string key;
  std::vector<std::string> stale_on;
};

// Whether a change the server accepted on `path` (segments percent-decoded) makes names with
// these `stale_on` patterns stale.
bool MakesStale(const std::vector<std::string>& stale_on, const std::vector<std::string>& path_segments);

// The cache folder of one login: $XDG_CACHE_HOME (or ~/.cache)/skelda-cli/completion/<user@server>.
Result<std::string> CompletionCacheDir(const Env& env, std::string_view username, std::string_view server);

// The folder of kept TLS sessions: $XDG_CACHE_HOME (or ~/.cache)/skelda-cli/tls.
Result<std::string> TlsSessionCacheDir(const Env& env);

// The largest cache file read.
inline constexpr off_t kMaxCacheFileBytes = off_t{8} << 20;

// Whether the folders of `login_dir` (a CompletionCacheDir) below the cache home can be trusted,
// making those that are missing (0700) when `create` (else a missing one is a no): the folder holding the cache home belongs to this user or
// root and, if others may write to it, has its sticky bit; the cache home and every folder below
// it is a real folder (no link) of this user that group and others cannot write to.
bool CacheFoldersArePrivate(const Env& env, const std::string& login_dir, bool create = true);

// Whether completion may offer `name`: the shell would insert it into the command line as it is,
// so names with control characters (terminal escapes), blanks or characters the shell acts on
// ($, `, quotes, ;, &, |, <, >, parentheses, globs, ...) are not offered at all.
bool OfferableName(std::string_view name);
std::vector<std::string> OfferableNames(std::vector<std::string> names);

// The cache file of one kind of name in `dir`.
std::string CompletionCacheFile(const std::string& dir, std::string_view key);

// Drops the cached names of `dir` that a change the server accepted (`method` on `path` below
// the base path, segments as sent) has made stale, as each file's own patterns say. A file
// without them (another version's, or one not ours) is dropped too. The caller checks the
// folders above `dir` (CacheFoldersArePrivate); `dir` itself must be a private folder of ours.
void ForgetChangedNames(const std::string& dir, std::string_view method, std::string_view path);

// The configuration file's contents, read into `config` without creating or changing any file
// (completion runs no pre-run step).
Result<store::SkeldaConfig> ReadConfigOnly(const Env& env, store::ConfigStore& config);

// The names cached for `source` under the current login while fresh, else those `fetch` gets
// with that login (then cached with the source's patterns). Empty on any failure. The login is
// used without prompts, log lines or configuration writes.
using Fetch = std::function<Result<std::vector<std::string>>(const LazyClient& client)>;
std::vector<std::string> ServerNames(const Env& env, store::ConfigStore& config, const NameSource& source,
                                     const Fetch& fetch);

}  // namespace skelda::cmd
