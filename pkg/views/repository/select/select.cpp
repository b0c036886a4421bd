// The repository selection list.
#include "views/repository/select/select.hpp"

namespace skelda::views::repository {

std::string InnerName(const std::string& full_name) {
  auto slash = full_name.find('/');
  // For "library/", slash + 1 equals the length, which substr accepts, giving empty text instead
  // of throwing.
  return slash == std::string::npos ? std::string() : full_name.substr(slash + 1);
}

void RepositoryList(IOStreams& io, const std::vector<sdk::models::Repository>& repos,
                    base::selection::Channel<std::string>& choice) {
  std::vector<std::string> labels;
  labels.reserve(repos.size());
  // One label per repository, in input order; a name without a slash still adds an entry, an empty
  // one.
  for (const auto& r : repos) labels.push_back(InnerName(r.Name));
  base::selection::RunChannelResult(io, labels, "Repository", choice);
}

}  // namespace skelda::views::repository
