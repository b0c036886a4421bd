// Completion of names that live on the server (fetched with the stored login and kept a few
// minutes in the completion cache, session/completion_cache.hpp) and of the stored contexts.
#pragma once

#include <string>
#include <vector>

#include "cli/command.hpp"

namespace skelda::cmd::lookup {

// Completers for the command groups. `Projects` and the others complete the first argument
// only; the `Every...` forms every argument (commands that take several names).
cli::ArgCompleteFn Projects();
cli::ArgCompleteFn EveryProject();
// "<project>/<repository>": project names with "/" first, then that project's repositories; after
// a ':' the tags of that repository's artifacts ("library/nginx:latest").
cli::ArgCompleteFn ProjectRepos();
// The global labels.
cli::ArgCompleteFn Labels();
// The webhooks of the project the command's --project flag names (none without it).
cli::ArgCompleteFn ProjectWebhooks();
cli::ArgCompleteFn Registries();
cli::ArgCompleteFn EveryRegistry();
cli::ArgCompleteFn EveryUser();
cli::ArgCompleteFn Scanners();
// The stored contexts (credential names) and `extra`; read from the configuration only.
cli::ArgCompleteFn Contexts(std::vector<std::string> extra = {});

}  // namespace skelda::cmd::lookup
