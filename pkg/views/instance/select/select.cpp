// The instance selection list.
#include "views/instance/select/select.hpp"

#include "views/base/selection/result.hpp"

namespace skelda::views::instance {

// Collects the instance names in the order given and hands them to ChooseLabel, whose result,
// including an error or no choice, is returned unchanged.
Result<std::optional<std::string>> InstanceList(IOStreams& io, const std::vector<sdk::models::Instance>& instances) {
  std::vector<std::string> labels;
  labels.reserve(instances.size());
  for (const auto& i : instances) labels.push_back(i.Name);
  return base::selection::ChooseLabel(io, labels, "Instance");
}

}  // namespace skelda::views::instance
