// The repository view table.
#include "cmd/skelda/repository/details_view.hpp"

#include "encode/format.hpp"

namespace skelda::cmd::repository {

namespace tablelist = tui::tablelist;

// Builds the one-row table for a single repository. Columns and row are matched by position alone,
// so the eight headings here and the eight cells in ViewRepositoryRow have to change together.
std::vector<tablelist::Column> ViewRepositoryColumns() {
  return {{"Name", 20},  {"ID", 12},           {"Project ID", 12},         {"Artifacts", 12},
          {"Pulls", 4},  {"Creation Time", 20}, {"Last Modified Time", 20}, {"Description", 20}};
}

tablelist::Row ViewRepositoryRow(const sdk::models::Repository& r, std::chrono::system_clock::time_point now) {
  std::string created;
  if (r.CreationTime) {
    auto age = encode::FormatCreatedTime(r.CreationTime->String(), now);
    if (age) created = *age;
  }
  auto updated = encode::FormatCreatedTime(r.UpdateTime.String(), now);
  return {r.Name,
          std::to_string(r.ID),
          std::to_string(r.ProjectID),
          std::to_string(r.ArtifactCount),
          std::to_string(r.PullCount),
          created,
          updated ? *updated : "",
          r.Description};
}

Status ViewRepository(IOStreams& io, const sdk::models::Repository& repo) {
  return tablelist::ListTable(io, ViewRepositoryColumns(), {ViewRepositoryRow(repo)});
}

}  // namespace skelda::cmd::repository
