// The registry list table: ID, name, status, endpoint URL, provider, creation time.
#pragma once

#include <chrono>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/registry.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::registry {

std::vector<tui::tablelist::Column> ListRegistryColumns();
// One row per registry, in the order given.
std::vector<tui::tablelist::Row> ListRegistryRows(
    const std::vector<sdk::models::Registry>& registries,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Draws the table once; a table that cannot be drawn ends the process (status 1).
Status ListRegistry(IOStreams& io, const std::vector<sdk::models::Registry>& registries);

}  // namespace skelda::cmd::registry
