// The schedule table.
#include "cmd/skelda/schedule/list_view.hpp"

#include "cmd/skelda/run/format.hpp"

namespace skelda::cmd::schedule {

namespace tablelist = tui::tablelist;

// Lays out schedule tasks as a four-column table. Columns and rows are built apart and meet only
// in ListSchedule, so the cells of a row must keep the order of the columns.
std::vector<tablelist::Column> ListScheduleColumns() {
  return {{"ID", 4}, {"Cron", 16}, {"Vendor Type", 20}, {"Update Time", 20}};
}

std::vector<tablelist::Row> ListScheduleRows(const std::vector<sdk::models::ScheduleTask>& tasks,
                                             std::chrono::system_clock::time_point now) {
  std::vector<tablelist::Row> rows;
  rows.reserve(tasks.size());
  for (const auto& t : tasks) {
    // A time that yields no text becomes an empty cell, which keeps the row at four cells.
    auto updated = cmd::FormatCreatedTime(t.UpdateTime.String(), now);
    rows.push_back({std::to_string(t.ID), t.Cron, t.VendorType, updated ? *updated : ""});
  }
  return rows;
}

Status ListSchedule(IOStreams& io, const std::vector<sdk::models::ScheduleTask>& tasks) {
  return tablelist::ListTable(io, ListScheduleColumns(), ListScheduleRows(tasks));
}

}  // namespace skelda::cmd::schedule
