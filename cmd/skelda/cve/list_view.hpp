// The allowlist table: the list's ID, each CVE, when the list expires, when it was created.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/cve_allowlist.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::cve {

// "Never expires" for an absent or 0 expiry, else MM/DD/YYYY of that instant in the local zone.
std::string ExpiresAtCell(std::optional<int64_t> expires_at);

std::vector<tui::tablelist::Column> ListSystemCveColumns();
// One row per item, in order.
std::vector<tui::tablelist::Row> ListSystemCveRows(
    const sdk::models::CVEAllowlist& allowlist,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

Status ListSystemCve(IOStreams& io, const sdk::models::CVEAllowlist& allowlist);

}  // namespace skelda::cmd::cve
