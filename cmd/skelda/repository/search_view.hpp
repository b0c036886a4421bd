// The repository search table: the repositories a search found, with their project.
#pragma once

#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/project.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::repository {

std::vector<tui::tablelist::Column> SearchRepositoryColumns();
// One row per found repository, in the order given; the access level is "public" or "private".
std::vector<tui::tablelist::Row> SearchRepositoryRows(const std::vector<sdk::models::SearchRepository>& repos);

// Draws the table once (the header alone when nothing was found).
Status SearchRepositories(IOStreams& io, const std::vector<sdk::models::SearchRepository>& repos);

}  // namespace skelda::cmd::repository
