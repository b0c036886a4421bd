// The repository selection list: one item per repository, labelled with its name inside the
// project; delivers the chosen label.
#pragma once

#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "sdk/v2.0/models/repository.hpp"
#include "views/base/selection/result.hpp"

namespace skelda::views::repository {

// The full name without its first "/"-separated piece: team/app for library/team/app, the empty
// text for a name without "/".
std::string InnerName(const std::string& full_name);

// Shows the inner names in the order given and sends the chosen one, the empty text when none was
// chosen. A list that cannot run ends the process (status 1).
void RepositoryList(IOStreams& io, const std::vector<sdk::models::Repository>& repos,
                    base::selection::Channel<std::string>& choice);

}  // namespace skelda::views::repository
