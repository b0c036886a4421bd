// The project selection list.
#include "cmd/skelda/project/picker_view.hpp"

#include "tui/choice.hpp"

namespace skelda::cmd::project {

// Reduces the projects to their names, in the order given, and lets the user choose one, so the
// caller gets back a name and not a record.
Result<std::string> ProjectList(IOStreams& io, const std::vector<sdk::models::Project>& projects) {
  std::vector<std::string> names;
  names.reserve(projects.size());
  for (const auto& p : projects) names.push_back(p.Name);
  return tui::selection::RunReturnedResult(io, names, "Project", kNoProjectSelected);
}

}  // namespace skelda::cmd::project
