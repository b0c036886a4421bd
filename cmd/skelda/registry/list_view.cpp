// The registry list table.
#include "cmd/skelda/registry/list_view.hpp"

#include "encode/format.hpp"

namespace skelda::cmd::registry {

namespace tablelist = tui::tablelist;

// Turns a page of registries into table rows and draws them. ListRegistryRows fills the cells in
// the order of these columns, so a column moved here has to move there too.
std::vector<tablelist::Column> ListRegistryColumns() {
  return {{"ID", 4},           {"Name", 12},     {"Status", 12},
          {"Endpoint URL", 24}, {"Provider", 12}, {"Creation Time", 24}};
}

std::vector<tablelist::Row> ListRegistryRows(const std::vector<sdk::models::Registry>& registries,
                                             std::chrono::system_clock::time_point now) {
  std::vector<tablelist::Row> rows;
  rows.reserve(registries.size());
  for (const auto& r : registries) {
    auto created = encode::FormatCreatedTime(r.CreationTime.String(), now);
    rows.push_back({std::to_string(r.ID), r.Name, r.Status, r.URL, r.Type, created ? *created : ""});
  }
  return rows;
}

Status ListRegistry(IOStreams& io, const std::vector<sdk::models::Registry>& registries) {
  return tablelist::ListTable(io, ListRegistryColumns(), ListRegistryRows(registries));
}

}  // namespace skelda::cmd::registry
