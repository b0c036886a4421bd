// The project configuration table: one row per metadata key, keys in ascending byte order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::project::config {

// "auto_scan" → "Auto Scan": each underscore a blank, each piece's first byte upper-cased.
std::string FormatKey(const std::string& key);

std::vector<tui::tablelist::Column> ListConfigColumns();
std::vector<tui::tablelist::Row> ListConfigRows(const std::map<std::string, std::string>& metadata);

// Draws the table once; when it cannot be drawn prints "Error running table view: <error>" on
// standard output and ends the process with status 1.
Status ListConfig(IOStreams& io, const std::map<std::string, std::string>& metadata);

}  // namespace skelda::cmd::project::config
