// The names shell completion offers from the server, cached per login for a short while, and
// dropped when this client changes the resource they name.
#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace skelda::cmd {

// The cache folder of one login: $XDG_CACHE_HOME (or ~/.cache)/skelda-cli/completion/<user@server>.
Result<std::string> CompletionCacheDir(std::string_view username, std::string_view server);

// The folder of kept TLS sessions: $XDG_CACHE_HOME (or ~/.cache)/skelda-cli/tls.
Result<std::string> TlsSessionCacheDir();

// The cache file of one kind of name ("projects", "repositories/<project>", ...) in `dir`.
std::string CompletionCacheFile(const std::string& dir, std::string_view key);

// Drops the cached names that a change the server accepted (`method` on `path` below the base
// path, segments as sent) may have made stale: creating, changing or deleting a project drops the
// project names and that project's repositories, a repository change its project's repositories,
// and a change of users, registries or scanners their names.
void ForgetChangedNames(const std::string& dir, std::string_view method, std::string_view path);

}  // namespace skelda::cmd
