// The schedule table: ID, cron, vendor type, update time.
#pragma once

#include <chrono>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/schedule.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::schedule {

std::vector<tui::tablelist::Column> ListScheduleColumns();
std::vector<tui::tablelist::Row> ListScheduleRows(
    const std::vector<sdk::models::ScheduleTask>& tasks,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Drawn also when there are no tasks.
Status ListSchedule(IOStreams& io, const std::vector<sdk::models::ScheduleTask>& tasks);

}  // namespace skelda::cmd::schedule
