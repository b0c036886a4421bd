// The repository list table: full name, artifact count, pull count, age of the last change.
#pragma once

#include <chrono>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/repository.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::repository {

std::vector<tui::tablelist::Column> ListRepositoryColumns();
// One row per repository, in the order given.
std::vector<tui::tablelist::Row> ListRepositoryRows(
    const std::vector<sdk::models::Repository>& repos,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Draws the table once; a table that cannot be drawn ends the process (status 1).
Status ListRepositories(IOStreams& io, const std::vector<sdk::models::Repository>& repos);

}  // namespace skelda::cmd::repository
