// The registry view table.
#include "cmd/skelda/registry/details_view.hpp"

#include "encode/format.hpp"

namespace skelda::cmd::registry {

namespace tablelist = tui::tablelist;

// Turns one registry into a single table row and draws it. ViewRegistryRow fills its cells in the
// order of these columns, so both have to be changed together.
std::vector<tablelist::Column> ViewRegistryColumns() {
  return {{"ID", 4},           {"Name", 12},     {"Status", 12},     {"Endpoint URL", 16},
          {"Provider", 16},    {"Creation Time", 16}, {"Description", 20}};
}

tablelist::Row ViewRegistryRow(const sdk::models::Registry& r, std::chrono::system_clock::time_point now) {
  auto created = encode::FormatCreatedTime(r.CreationTime.String(), now);
  return {std::to_string(r.ID), r.Name, r.Status, r.URL, r.Type, created ? *created : "", r.Description};
}

Status ViewRegistry(IOStreams& io, const sdk::models::Registry& registry) {
  return tablelist::ListTable(io, ViewRegistryColumns(), {ViewRegistryRow(registry)});
}

}  // namespace skelda::cmd::registry
