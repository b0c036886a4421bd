// The repository selection list: one item per repository, labelled with its name inside the
// project; delivers the chosen label.
#pragma once

#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "sdk/v2.0/repository.hpp"
#include <optional>

#include "core/result.hpp"

namespace skelda::cmd::repository {

// The full name without its first "/"-separated piece: team/app for library/team/app, the empty
// text for a name without "/".
std::string InnerName(const std::string& full_name);

// Shows the inner names in the order given and returns the chosen one, nothing when none was
// chosen. A list that cannot run is an already reported error.
Result<std::optional<std::string>> RepositoryList(IOStreams& io, const std::vector<sdk::models::Repository>& repos);

}  // namespace skelda::cmd::repository
