// The context selection list.
#include "cmd/skelda/context/switch_view.hpp"

#include "tui/choice.hpp"

namespace skelda::cmd::context {

std::vector<std::string> ContextLabels(const std::vector<ContextListView>& contexts, const std::string& current) {
  std::vector<std::string> labels;
  labels.reserve(contexts.size());
  for (const auto& c : contexts) labels.push_back((c.name == current ? "* " : "  ") + c.name);
  return labels;
}

Result<std::string> ContextList(IOStreams& io, const std::vector<ContextListView>& contexts,
                                const std::string& current) {
  auto label = tui::selection::RunReturnedResult(io, ContextLabels(contexts, current), "Context", kNoContextSelected);
  if (!label.ok()) return label.error();
  return label->substr(2);  // the marker in front of the name
}

}  // namespace skelda::cmd::context
