// The one-row repository view table.
#pragma once

#include <chrono>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/repository.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::repository {

std::vector<tui::tablelist::Column> ViewRepositoryColumns();
// An absent creation time gives an empty cell.
tui::tablelist::Row ViewRepositoryRow(
    const sdk::models::Repository& repo,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

Status ViewRepository(IOStreams& io, const sdk::models::Repository& repo);

}  // namespace skelda::cmd::repository
