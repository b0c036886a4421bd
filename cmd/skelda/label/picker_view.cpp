// The label selection list.
#include "cmd/skelda/label/picker_view.hpp"

#include <string>
#include <utility>

#include "tui/choice.hpp"

namespace skelda::cmd::label {

// Pairs each label's name with its id, in the order given, and hands the pairs to the selection
// list, which shows names and returns an id.
Result<std::optional<int64_t>> LabelList(IOStreams& io, const std::vector<sdk::models::Label>& labels) {
  std::vector<std::pair<std::string, int64_t>> records;
  records.reserve(labels.size());
  for (const auto& l : labels) records.emplace_back(l.Name, l.ID);
  return tui::selection::ChooseValue(io, records, "Label");
}

}  // namespace skelda::cmd::label
