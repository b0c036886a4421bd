// The project table (project list and project search): ID, name, access level, type, repository
// count, creation time; and the cells the project tables share.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/project.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::project {

// "public" when the metadata's "public" is "true", otherwise "private" (also without metadata).
std::string AccessLevel(const sdk::models::Project& project);
// "proxy cache" for a project that references a registry, otherwise "project".
std::string ProjectType(const sdk::models::Project& project);
// The cells of one project: ID, name, access level, type, repository count, creation time.
tui::tablelist::Row ProjectRow(const sdk::models::Project& project, std::chrono::system_clock::time_point now);

std::vector<tui::tablelist::Column> ListProjectColumns();
std::vector<tui::tablelist::Row> ListProjectRows(
    const std::vector<sdk::models::Project>& projects,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Draws the table once, one row per project in the order given; a table that cannot be drawn
// is an already reported error.
Status ListProjects(IOStreams& io, const std::vector<sdk::models::Project>& projects);

}  // namespace skelda::cmd::project
