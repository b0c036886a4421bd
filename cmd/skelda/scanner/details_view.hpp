// The view table of one scanner registration.
#pragma once

#include <chrono>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/scanner.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::scanner {

// Declares the columns, the row and the drawing of a table for one registration. The cells of the
// row follow the order of the columns.
std::vector<tui::tablelist::Column> ViewScannerColumns();
// The default `now` is taken afresh at each call that omits it; pass a fixed one for repeatable
// cells.
tui::tablelist::Row ViewScannerRow(const sdk::models::ScannerRegistration& scanner,
                                    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

Status ViewScanner(IOStreams& io, const sdk::models::ScannerRegistration& scanner);

}  // namespace skelda::cmd::scanner
