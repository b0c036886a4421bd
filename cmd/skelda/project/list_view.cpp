// The project table.
#include "cmd/skelda/project/list_view.hpp"

#include "encode/format.hpp"

namespace skelda::cmd::project {

namespace tablelist = tui::tablelist;

// Turns project records into table cells and draws them. ProjectRow builds one row from the other
// cell helpers, and its order must match the columns in ListProjectColumns. The current time is
// passed in, so the rows of one table share a single reference moment.
std::string AccessLevel(const sdk::models::Project& project) {
  // The metadata value is text and must be exactly "true"; anything else counts as private.
  return project.Metadata && project.Metadata->Public == "true" ? "public" : "private";
}

std::string ProjectType(const sdk::models::Project& project) {
  // A registry ID of 0 means that the project references no registry.
  return project.RegistryID != 0 ? "proxy cache" : "project";
}

tablelist::Row ProjectRow(const sdk::models::Project& p, std::chrono::system_clock::time_point now) {
  auto created = encode::FormatCreatedTime(p.CreationTime.String(), now);
  return {std::to_string(p.ProjectID), p.Name,          AccessLevel(p), ProjectType(p),
          std::to_string(p.RepoCount), created ? *created : ""};
}

std::vector<tablelist::Column> ListProjectColumns() {
  return {{"ID", 4}, {"Project Name", 24}, {"Access Level", 16}, {"Type", 16}, {"Repo Count", 8}, {"Creation Time", 16}};
}

std::vector<tablelist::Row> ListProjectRows(const std::vector<sdk::models::Project>& projects,
                                            std::chrono::system_clock::time_point now) {
  std::vector<tablelist::Row> rows;
  rows.reserve(projects.size());
  for (const auto& p : projects) rows.push_back(ProjectRow(p, now));
  return rows;
}

Status ListProjects(IOStreams& io, const std::vector<sdk::models::Project>& projects) {
  return tablelist::ListTable(io, ListProjectColumns(), ListProjectRows(projects));
}

}  // namespace skelda::cmd::project
