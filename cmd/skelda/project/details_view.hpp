// The one-row project view table.
#pragma once

#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/project.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::project {

std::vector<tui::tablelist::Column> ViewProjectColumns();

// Draws the project's row once; a table that cannot be drawn ends the process (status 1).
Status ViewProjects(IOStreams& io, const sdk::models::Project& project);

}  // namespace skelda::cmd::project
