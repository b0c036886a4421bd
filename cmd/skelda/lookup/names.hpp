// Completion of names that live on the server: fetched with the stored login, without prompts,
// log lines or configuration writes, and kept for a few minutes in a cache per server and user.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.hpp"
#include "core/result.hpp"
#include "store/config.hpp"
#include "cmd/skelda/run/context.hpp"

namespace skelda::cmd::complete {

// How long fetched names are offered again without asking the server.
inline constexpr std::chrono::seconds kCacheTtl{180};

// The configuration file's contents, read into the factory's store without creating or changing
// any file (completion runs no pre-run step).
Result<store::SkeldaConfig> ReadConfigOnly(const Factory& f);

// The cache folder of one login: <$XDG_CACHE_HOME or ~/.cache>/skelda-cli/completion/<user@server>.
Result<std::string> CacheDir(const store::Credential& login);

// The names cached under `key` for the current login while fresh, else those `fetch` gets with
// that login (then cached). Empty on any failure.
using Fetch = std::function<Result<std::vector<std::string>>(const cmd::LazyClient& client)>;
std::vector<std::string> ServerNames(const Factory& f, const std::string& key, const Fetch& fetch);

// Completers for the command groups. `Projects` and the others complete the first argument
// only; the `Every...` forms every argument (commands that take several names). Each reads the
// environment and the stores of the Factory the completed command's tree carries.
cli::ArgCompleteFn Projects();
cli::ArgCompleteFn EveryProject();
// "<project>/<repository>": project names with "/" first, then that project's repositories.
cli::ArgCompleteFn ProjectRepos();
cli::ArgCompleteFn Registries();
cli::ArgCompleteFn EveryRegistry();
cli::ArgCompleteFn EveryUser();
cli::ArgCompleteFn Scanners();
// The stored contexts (credential names) and `extra`; read from the configuration only.
cli::ArgCompleteFn Contexts(std::vector<std::string> extra = {});

}  // namespace skelda::cmd::complete
