// The registry selection list.
#include "cmd/skelda/registry/picker_view.hpp"

#include "tui/choice.hpp"

#include <string>
#include <utility>

namespace skelda::cmd::registry {

// Pairs each name with its id and lets ChooseValue show the names. As the id travels with its
// label, no lookup by name follows the choice.
Result<std::optional<int64_t>> RegistryList(IOStreams& io, const std::vector<sdk::models::Registry>& registries) {
  std::vector<std::pair<std::string, int64_t>> records;
  records.reserve(registries.size());
  for (const auto& r : registries) records.emplace_back(r.Name, r.ID);
  return tui::selection::ChooseValue(io, records, "Registry");
}

}  // namespace skelda::cmd::registry
