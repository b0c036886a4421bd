// The quota selection list.
#include "cmd/skelda/quota/picker_view.hpp"

#include <string>
#include <utility>

#include "tui/choice.hpp"

namespace skelda::cmd::quota {

// Pairs each quota's project name with its id and offers them under the title "Quota". A quota
// whose reference cannot be read stays in the list with an empty name.
Result<std::optional<int64_t>> QuotaList(IOStreams& io, const std::vector<sdk::models::Quota>& quotas) {
  std::vector<std::pair<std::string, int64_t>> records;
  records.reserve(quotas.size());
  for (const auto& q : quotas) {
    auto ref = sdk::models::ReadQuotaRef(q);
    records.emplace_back(ref ? ref->Name : std::string(), q.ID);
  }
  return tui::selection::ChooseValue(io, records, "Quota");
}

}  // namespace skelda::cmd::quota
