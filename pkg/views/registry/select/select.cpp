// The registry selection list.
#include "views/registry/select/select.hpp"

#include <string>
#include <utility>

namespace skelda::views::registry {

// Pairs names with IDs and sends the chosen ID through RunChannelResult. For duplicate names the
// last ID wins; sending blocks until the value is received or the channel closes.
void RegistryList(IOStreams& io, const std::vector<sdk::models::Registry>& registries,
                  base::selection::Channel<int64_t>& choice) {
  std::vector<std::pair<std::string, int64_t>> records;
  records.reserve(registries.size());
  for (const auto& r : registries) records.emplace_back(r.Name, r.ID);
  base::selection::RunChannelResult(io, records, "Registry", choice);
}

}  // namespace skelda::views::registry
