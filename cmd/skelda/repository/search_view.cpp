// The repository search table.
#include "cmd/skelda/repository/search_view.hpp"

namespace skelda::cmd::repository {

namespace tablelist = tui::tablelist;

// Turns a list of found repositories into a six-column table and draws it. Headers and cells are
// built by separate functions and matched only by position, so a column added or moved here needs
// the same change in the row builder.
std::vector<tablelist::Column> SearchRepositoryColumns() {
  return {{"Repository Name", 32}, {"Project Id", 12},     {"Project Name", 16},
          {"Access Level", 12},    {"Artifact Count", 16}, {"Pull Count", 12}};
}

std::vector<tablelist::Row> SearchRepositoryRows(const std::vector<sdk::models::SearchRepository>& repos) {
  std::vector<tablelist::Row> rows;
  rows.reserve(repos.size());
  // Cells are text, so the numbers go through to_string; a ProjectID of 7 with ProjectPublic false
  // gives "7" in the second cell and "private" in the fourth.
  for (const auto& r : repos)
    rows.push_back({r.RepositoryName, std::to_string(r.ProjectID), r.ProjectName,
                    r.ProjectPublic ? "public" : "private", std::to_string(r.ArtifactCount),
                    std::to_string(r.PullCount)});
  return rows;
}

Status SearchRepositories(IOStreams& io, const std::vector<sdk::models::SearchRepository>& repos) {
  return tablelist::ListTable(io, SearchRepositoryColumns(), SearchRepositoryRows(repos));
}

}  // namespace skelda::cmd::repository
