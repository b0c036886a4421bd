// The allowlist table.
#include "cmd/skelda/cve/list_view.hpp"

#include <ctime>

#include "cmd/skelda/run/format.hpp"

namespace skelda::cmd::cve {

namespace tablelist = tui::tablelist;

// Draws an allowlist that the caller has already fetched. ListSystemCve joins the columns to the
// rows, and ListSystemCveRows fills the expiry cell from here, where the local zone decides the
// day.
std::string ExpiresAtCell(std::optional<int64_t> expires_at) {
  if (!expires_at || *expires_at == 0) return "Never expires";
  const std::time_t t = static_cast<std::time_t>(*expires_at);
  std::tm local{};
  if (!localtime_r(&t, &local)) return "";
  char text[32];
  std::strftime(text, sizeof text, "%m/%d/%Y", &local);
  return text;
}

// The order must match the cells that ListSystemCveRows pushes: ID, CVE, expiry, age.
std::vector<tablelist::Column> ListSystemCveColumns() {
  return {{"ID", 6}, {"CVE Name", 18}, {"Expires At", 18}, {"Creation Time", 24}};
}

// Ages are measured against `now`, so a caller can fix it for a repeatable result. Without items
// there are no rows, and the list's own ID and expiry are not shown.
std::vector<tablelist::Row> ListSystemCveRows(const sdk::models::CVEAllowlist& allowlist,
                                              std::chrono::system_clock::time_point now) {
  auto created = cmd::FormatCreatedTime(allowlist.CreationTime.String(), now);
  const std::string id = std::to_string(allowlist.ID), expires = ExpiresAtCell(allowlist.ExpiresAt);
  std::vector<tablelist::Row> rows;
  rows.reserve(allowlist.Items.size());
  for (const auto& item : allowlist.Items) rows.push_back({id, item.CveID, expires, created ? *created : ""});
  return rows;
}

Status ListSystemCve(IOStreams& io, const sdk::models::CVEAllowlist& allowlist) {
  return tablelist::ListTable(io, ListSystemCveColumns(), ListSystemCveRows(allowlist));
}

}  // namespace skelda::cmd::cve
