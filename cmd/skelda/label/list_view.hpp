// The label table: id, name, colour, description, creation age.
#pragma once

#include <chrono>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/label.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::label {

std::vector<tui::tablelist::Column> ListLabelColumns();
std::vector<tui::tablelist::Row> ListLabelRows(
    const std::vector<sdk::models::Label>& labels,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

Status ListLabels(IOStreams& io, const std::vector<sdk::models::Label>& labels);

}  // namespace skelda::cmd::label
