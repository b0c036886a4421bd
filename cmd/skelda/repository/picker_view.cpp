// The repository selection list.
#include "cmd/skelda/repository/picker_view.hpp"

#include "tui/choice.hpp"

namespace skelda::cmd::repository {

// Offers repositories for selection by their names inside the project. The labels keep the order
// and number of the input, and the result is the label text, so the caller has to add the project
// itself.
std::string InnerName(const std::string& full_name) {
  auto slash = full_name.find('/');
  return slash == std::string::npos ? std::string() : full_name.substr(slash + 1);
}

Result<std::optional<std::string>> RepositoryList(IOStreams& io, const std::vector<sdk::models::Repository>& repos) {
  std::vector<std::string> labels;
  labels.reserve(repos.size());
  for (const auto& r : repos) labels.push_back(InnerName(r.Name));
  return tui::selection::ChooseLabel(io, labels, "Repository");
}

}  // namespace skelda::cmd::repository
