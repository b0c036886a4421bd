// The `cve-allowlist` group command and `cve-allowlist list`: the system allowlist as a table.
#include "cmd/skelda/cve/cve.hpp"

#include <ctime>

#include "encode/format.hpp"
#include "cmd/skelda/run/run.hpp"

namespace skelda::cmd::cve {

constexpr char kGetSystemCveListFailed[] = "failed to get system cve list";

namespace tablelist = tui::tablelist;

// Fetches the system allowlist and shows it as a table. The list command runs RunListCve, which
// gets the allowlist and passes PrintResult both the response and a function that draws the table
// from ListSystemCveRows. The expiry cell comes from ExpiresAtCell, which formats in the local
// zone, so the day shown can differ from the UTC day that was set. CveAllowlist joins list and add
// under one group command.
std::string ExpiresAtCell(std::optional<int64_t> expires_at) {
  if (!expires_at || *expires_at == 0) return "Never expires";
  const std::time_t t = static_cast<std::time_t>(*expires_at);
  std::tm local{};
  // A time that cannot be expressed as a calendar date leaves the cell empty.
  if (!localtime_r(&t, &local)) return "";
  char text[32];
  std::strftime(text, sizeof text, "%m/%d/%Y", &local);
  return text;
}

std::vector<tablelist::Row> ListSystemCveRows(const sdk::models::CVEAllowlist& allowlist,
                                              std::chrono::system_clock::time_point now) {
  auto created = encode::FormatCreatedTime(allowlist.CreationTime.String(), now);
  const std::string id = std::to_string(allowlist.ID), expires = ExpiresAtCell(allowlist.ExpiresAt);
  std::vector<tablelist::Row> rows;
  rows.reserve(allowlist.Items.size());
  for (const auto& item : allowlist.Items) rows.push_back({id, item.CveID, expires, created ? *created : ""});
  return rows;
}

namespace {

struct ListOptions {};

Status RunListCve(CommandEnv& ctx, const ListOptions&) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetSystemCveListFailed);
  SKELDA_ASSIGN_OR_RETURN(auto listed, sdk::client::GetSystemCVEAllowlist(api), kGetSystemCveListFailed);
  return PrintResult(ctx, listed, [&] {
    return tablelist::ListTable(ctx.io, {{"ID", 6}, {"CVE Name", 18}, {"Expires At", 18}, {"Creation Time", 24}},
                                ListSystemCveRows(listed.Payload));
  });
}

std::unique_ptr<cli::Command> ListCveCommand() {
  auto opts = std::make_shared<ListOptions>();
  auto cmd = cli::NewCommand("list");
  cmd->FormatFailure("failed to print cve list");
  cmd->Short("List system level allowlist of cve").Args(cli::ArgRule::None());
  cmd->Run(RunWith(opts, RunListCve));
  return cmd;
}

}  // namespace

std::unique_ptr<cli::Command> CveAllowlist() {
  auto cmd = cli::NewCommand("cve-allowlist");
  cmd->Short("Manage system CVE allowlist")
      .Long("Managing CVE lists that are intentionally excluded from vulnerability scanning")
      .Example("skelda cve-allowlist list");
  cmd->Add(ListCveCommand());
  cmd->Add(AddCveCommand());
  return cmd;
}

}  // namespace skelda::cmd::cve
