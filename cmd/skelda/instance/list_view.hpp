// The preheat instance table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/preheat.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::instance {

// Seconds since the epoch as local "YYYY-MM-DD hh:mm:ss".
std::string FormatSetupTimestamp(int64_t seconds);

std::vector<tui::tablelist::Column> ListInstanceColumns();
std::vector<tui::tablelist::Row> ListInstanceRows(const std::vector<sdk::models::Instance>& instances);

Status ListInstances(IOStreams& io, const std::vector<sdk::models::Instance>& instances);

}  // namespace skelda::cmd::instance
