// The tag table: name, pull age, push age.
#pragma once

#include <chrono>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/models/artifact.hpp"
#include "views/base/tablelist/tablelist.hpp"

namespace skelda::views::artifact::tags {

// Splits the tag table into columns, rows and a call that shows it on the given streams.
std::vector<base::tablelist::Column> ListTagColumns();
// Passing a fixed now makes the ages repeatable; the default reads the clock at each call.
std::vector<base::tablelist::Row> ListTagRows(
    const std::vector<sdk::models::Tag>& tags,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

Status ListTags(IOStreams& io, const std::vector<sdk::models::Tag>& tags);

}  // namespace skelda::views::artifact::tags
