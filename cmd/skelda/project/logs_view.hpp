// The project audit log table: user, resource, resource type, operation, time.
#pragma once

#include <chrono>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/project.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::project {

std::vector<tui::tablelist::Column> LogsProjectColumns();
std::vector<tui::tablelist::Row> LogsProjectRows(
    const std::vector<sdk::models::AuditLog>& logs,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Draws the table once, one row per entry in the order given.
Status LogsProject(IOStreams& io, const std::vector<sdk::models::AuditLog>& logs);

}  // namespace skelda::cmd::project
