// The project audit log table.
#include "cmd/skelda/project/logs_view.hpp"

#include "encode/format.hpp"

namespace skelda::cmd::project {

namespace tablelist = tui::tablelist;

// Turns audit log entries into table rows and draws them. The cells in LogsProjectRows must follow
// the order of the columns here, and all rows format their time against one shared moment.
std::vector<tablelist::Column> LogsProjectColumns() {
  return {{"Username", 12}, {"Resource", 24}, {"Resource Type", 12}, {"Operation", 12}, {"Timestamp", 32}};
}

std::vector<tablelist::Row> LogsProjectRows(const std::vector<sdk::models::AuditLog>& logs,
                                            std::chrono::system_clock::time_point now) {
  std::vector<tablelist::Row> rows;
  rows.reserve(logs.size());
  for (const auto& l : logs) {
    auto when = encode::FormatCreatedTime(l.OpTime.String(), now);
    rows.push_back({l.Username, l.Resource, l.ResourceType, l.Operation, when ? *when : ""});
  }
  return rows;
}

Status LogsProject(IOStreams& io, const std::vector<sdk::models::AuditLog>& logs) {
  return tablelist::ListTable(io, LogsProjectColumns(), LogsProjectRows(logs));
}

}  // namespace skelda::cmd::project
