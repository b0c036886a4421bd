// The user list table.
#include "cmd/skelda/user/list_view.hpp"

#include "cmd/skelda/run/format.hpp"

namespace skelda::cmd::user {

namespace tablelist = tui::tablelist;

// Turns users into the user table's columns and rows and draws them. The cells built in
// ListUserRows follow the order of ListUserColumns, so both must change together. The rows depend
// on the time passed in, so a fixed time gives repeatable rows.
std::vector<tablelist::Column> ListUserColumns() {
  return {{"ID", 4}, {"Name", 16}, {"Administrator", 16}, {"Email", 24}, {"Registration Time", 16}};
}

std::vector<tablelist::Row> ListUserRows(const std::vector<sdk::models::UserResp>& users,
                                         std::chrono::system_clock::time_point now) {
  std::vector<tablelist::Row> rows;
  rows.reserve(users.size());
  for (const auto& u : users) {
    // A time that cannot be formatted becomes an empty cell, and the user keeps the row.
    auto created = cmd::FormatCreatedTime(u.CreationTime.String(), now);
    rows.push_back(
        {std::to_string(u.UserID), u.Username, u.SysadminFlag ? "Yes" : "No", u.Email, created ? *created : ""});
  }
  return rows;
}

Status ListUsers(IOStreams& io, const std::vector<sdk::models::UserResp>& users) {
  return tablelist::ListTable(io, ListUserColumns(), ListUserRows(users));
}

}  // namespace skelda::cmd::user
