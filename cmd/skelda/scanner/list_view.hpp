// The scanner list table, the one-row view table and the metadata tables.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/scanner.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::scanner {

std::vector<tui::tablelist::Column> ListScannerColumns();
// One row per registration; a creation time that cannot be formatted is its error.
Result<std::vector<tui::tablelist::Row>> ListScannerRows(
    const std::vector<sdk::models::ScannerRegistration>& scanners,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Draws the table once. A creation time that cannot be formatted prints "Error formatting created
// time: <error>" and a table that cannot be drawn "Error running program: <error>", on standard
// output; both are already reported errors.
Status ListScanners(IOStreams& io, const std::vector<sdk::models::ScannerRegistration>& scanners);

}  // namespace skelda::cmd::scanner
