// The project configuration table.
#include "cmd/skelda/project/config_list_view.hpp"

#include <cstdlib>

namespace skelda::cmd::project::config {

namespace tablelist = tui::tablelist;

// Turns a metadata map into a two-column table: keys become captions, values stay as they are, and
// the table is as high as its row count. Rows are sorted by raw key, before FormatKey changes its
// spelling.
std::string FormatKey(const std::string& key) {
  std::string out = key;
  bool piece_start = true;
  for (char& c : out) {
    if (c == '_') {
      c = ' ';
      piece_start = true;
    } else {
      // Only a to z change, and any first byte ends the start of a piece, so "9lives" keeps its
      // small l.
      if (piece_start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      piece_start = false;
    }
  }
  return out;
}

std::vector<tablelist::Column> ListConfigColumns() { return {{"Config Key", 32}, {"Value", 16}}; }

std::vector<tablelist::Row> ListConfigRows(const std::map<std::string, std::string>& metadata) {
  std::vector<tablelist::Row> rows;
  rows.reserve(metadata.size());
  for (const auto& [key, value] : metadata) rows.push_back({FormatKey(key), value});  // std::map: byte order
  return rows;
}

Status ListConfig(IOStreams& io, const std::map<std::string, std::string>& metadata) {
  auto rows = ListConfigRows(metadata);
  // Counted before the rows are moved into the model, after which their size can't be relied on.
  const int height = static_cast<int>(rows.size());
  auto status = tablelist::Run(io, tablelist::NewModel(ListConfigColumns(), std::move(rows), height));
  if (!status) return tablelist::Reported(io, "Error running table view:", status.error());
  return Ok();
}

}  // namespace skelda::cmd::project::config
