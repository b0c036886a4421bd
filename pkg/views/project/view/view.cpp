// The one-row project view table.
#include "views/project/view/view.hpp"

#include <chrono>

#include "views/project/list/list.hpp"

namespace skelda::views::project {

namespace tablelist = base::tablelist;

// Shows a single project by passing these columns and one row from ProjectRow to ListTable. The
// column order has to agree with the cells ProjectRow builds, using the current time.
std::vector<tablelist::Column> ViewProjectColumns() {
  return {{"ID", 4}, {"Project Name", 12}, {"Access Level", 12}, {"Type", 12}, {"Repo Count", 12}, {"Creation Time", 16}};
}

Status ViewProjects(IOStreams& io, const sdk::models::Project& project) {
  return tablelist::ListTable(io, ViewProjectColumns(), {ProjectRow(project, std::chrono::system_clock::now())});
}

}  // namespace skelda::views::project
