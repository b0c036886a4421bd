// The instance selection list.
#include "cmd/skelda/instance/picker_view.hpp"

#include "tui/choice.hpp"

namespace skelda::cmd::instance {

// Offers the names in the order given. The result is a name and not a position, so instances
// sharing a name could not be told apart by it.
Result<std::optional<std::string>> InstanceList(IOStreams& io, const std::vector<sdk::models::Instance>& instances) {
  std::vector<std::string> labels;
  labels.reserve(instances.size());
  for (const auto& i : instances) labels.push_back(i.Name);
  return tui::selection::ChooseLabel(io, labels, "Instance");
}

}  // namespace skelda::cmd::instance
