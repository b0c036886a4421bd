// The tag table: name, pull age, push age.
#pragma once

#include <chrono>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/artifact.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::artifact {

// Declares the table in parts, so that columns and rows can be built without printing.
std::vector<tui::tablelist::Column> ListTagColumns();
// The default for `now` is evaluated at each call; pass a fixed time for repeatable ages.
std::vector<tui::tablelist::Row> ListTagRows(
    const std::vector<sdk::models::Tag>& tags,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

Status ListTags(IOStreams& io, const std::vector<sdk::models::Tag>& tags);

}  // namespace skelda::cmd::artifact
