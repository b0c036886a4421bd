// The label table.
#include "cmd/skelda/label/list_view.hpp"

#include "cmd/skelda/run/format.hpp"

namespace skelda::cmd::label {

namespace tablelist = tui::tablelist;

// Renders labels as a table in which columns and cells are matched by position. A change to the
// order or number of columns here therefore needs the same change in ListLabelRows; ListLabels
// joins the two.
std::vector<tablelist::Column> ListLabelColumns() {
  return {{"ID", 4}, {"Name", 12}, {"Color", 12}, {"Description", 20}, {"Creation Time", 16}};
}

std::vector<tablelist::Row> ListLabelRows(const std::vector<sdk::models::Label>& labels,
                                          std::chrono::system_clock::time_point now) {
  std::vector<tablelist::Row> rows;
  rows.reserve(labels.size());
  for (const auto& l : labels) {
    auto created = cmd::FormatCreatedTime(l.CreationTime.String(), now);
    // An unreadable creation time leaves its cell empty, so the label is still listed.
    rows.push_back({std::to_string(l.ID), l.Name, l.Color, l.Description, created ? *created : ""});
  }
  return rows;
}

Status ListLabels(IOStreams& io, const std::vector<sdk::models::Label>& labels) {
  return tablelist::ListTable(io, ListLabelColumns(), ListLabelRows(labels));
}

}  // namespace skelda::cmd::label
