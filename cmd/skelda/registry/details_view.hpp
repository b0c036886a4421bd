// The registry view table: one row with the endpoint's details and description.
#pragma once

#include <chrono>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/registry.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::registry {

std::vector<tui::tablelist::Column> ViewRegistryColumns();
tui::tablelist::Row ViewRegistryRow(const sdk::models::Registry& registry,
                                     std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Draws the table once; a table that cannot be drawn ends the process (status 1).
Status ViewRegistry(IOStreams& io, const sdk::models::Registry& registry);

}  // namespace skelda::cmd::registry
