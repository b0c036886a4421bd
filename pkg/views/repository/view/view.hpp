// The one-row repository view table.
#pragma once

#include <chrono>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/models/repository.hpp"
#include "views/base/tablelist/tablelist.hpp"

namespace skelda::views::repository {

std::vector<base::tablelist::Column> ViewRepositoryColumns();
// An absent creation time gives an empty cell.
base::tablelist::Row ViewRepositoryRow(
    const sdk::models::Repository& repo,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

Status ViewRepository(IOStreams& io, const sdk::models::Repository& repo);

}  // namespace skelda::views::repository
