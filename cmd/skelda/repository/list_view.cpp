// The repository list table.
#include "cmd/skelda/repository/list_view.hpp"

#include "encode/format.hpp"

namespace skelda::cmd::repository {

namespace tablelist = tui::tablelist;

// Turns repositories into a four-column table. Headings and cells correspond by position, so both
// lists must be edited together.
std::vector<tablelist::Column> ListRepositoryColumns() {
  return {{"Name", 24}, {"Artifacts", 12}, {"Pulls", 12}, {"Last Modified Time", 32}};
}

std::vector<tablelist::Row> ListRepositoryRows(const std::vector<sdk::models::Repository>& repos,
                                               std::chrono::system_clock::time_point now) {
  std::vector<tablelist::Row> rows;
  rows.reserve(repos.size());
  for (const auto& r : repos) {
    auto updated = encode::FormatCreatedTime(r.UpdateTime.String(), now);
    rows.push_back({r.Name, std::to_string(r.ArtifactCount), std::to_string(r.PullCount), updated ? *updated : ""});
  }
  return rows;
}

Status ListRepositories(IOStreams& io, const std::vector<sdk::models::Repository>& repos) {
  // The default time is taken once for the call, so the ages in all rows are measured from the
  // same moment.
  return tablelist::ListTable(io, ListRepositoryColumns(), ListRepositoryRows(repos));
}

}  // namespace skelda::cmd::repository
