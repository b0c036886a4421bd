// The label selection list.
#include "views/label/select/select.hpp"

#include <string>
#include <utility>

#include "views/base/selection/result.hpp"

namespace skelda::views::label {

// Pairs each label's name with its ID, in the order given, so that ChooseValue can show text yet
// return a number; its result is passed on unchanged.
Result<std::optional<int64_t>> LabelList(IOStreams& io, const std::vector<sdk::models::Label>& labels) {
  std::vector<std::pair<std::string, int64_t>> records;
  records.reserve(labels.size());
  for (const auto& l : labels) records.emplace_back(l.Name, l.ID);
  return base::selection::ChooseValue(io, records, "Label");
}

}  // namespace skelda::views::label
