// The repository search table: the repositories a search found, with their project.
#pragma once

#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/models/project.hpp"
#include "views/base/tablelist/tablelist.hpp"

namespace skelda::views::repository {

std::vector<base::tablelist::Column> SearchRepositoryColumns();
// One row per found repository, in the order given; the access level is "public" or "private".
std::vector<base::tablelist::Row> SearchRepositoryRows(const std::vector<sdk::models::SearchRepository>& repos);

// Draws the table once (the header alone when nothing was found).
Status SearchRepositories(IOStreams& io, const std::vector<sdk::models::SearchRepository>& repos);

}  // namespace skelda::views::repository
