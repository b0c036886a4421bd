// `scanner list`: the registrations as a table, or with -o the registrations in that format.
#include "cmd/skelda/scanner/list_view.hpp"
#include "cmd/skelda/scanner/scanner.hpp"
#include "core/log.hpp"

namespace skelda::cmd::scanner {

constexpr char kListScannersFailed[] = "failed to list scanners";

Status RunListScanner(CommandEnv& ctx, const ListOptions&) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kListScannersFailed);
  SKELDA_ASSIGN_OR_RETURN(auto listed, sdk::client::ListScanners(api), kListScannersFailed);
  if (listed.Payload.empty() && ctx.format.empty()) {
    log::Info("No scanners found");
    return Ok();
  }
  const std::vector<sdk::models::ScannerRegistration>& scanners = listed.Payload;
  return PrintResult(ctx, scanners, [&] { return ListScanners(ctx.io, scanners); });
}

std::unique_ptr<cli::Command> ListScannerCommand() {
  auto opts = std::make_shared<ListOptions>();
  auto cmd = cli::NewCommand("list");
  cmd->Short("List scanners").Args(cli::ArgRule::Exactly(0));
  cmd->Run(RunWith(opts, RunListScanner));
  return cmd;
}

}  // namespace skelda::cmd::scanner
