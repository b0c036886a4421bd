// The one-row project view table.
#include "cmd/skelda/project/details_view.hpp"

#include <chrono>

#include "cmd/skelda/project/list_view.hpp"

namespace skelda::cmd::project {

namespace tablelist = tui::tablelist;

// Shows a single project as a table, taking its cells from ProjectRow, which the project list uses
// too. The columns must therefore keep that function's cell order; only the widths differ from the
// list's.
std::vector<tablelist::Column> ViewProjectColumns() {
  return {{"ID", 4}, {"Project Name", 12}, {"Access Level", 12}, {"Type", 12}, {"Repo Count", 12}, {"Creation Time", 16}};
}

Status ViewProjects(IOStreams& io, const sdk::models::Project& project) {
  return tablelist::ListTable(io, ViewProjectColumns(), {ProjectRow(project, std::chrono::system_clock::now())});
}

}  // namespace skelda::cmd::project
