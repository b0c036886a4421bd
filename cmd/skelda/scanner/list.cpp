// `scanner list`: the registrations as a table, or with -o the registrations in that format.
#include "cmd/skelda/scanner/list_view.hpp"
#include "cmd/skelda/scanner/scanner.hpp"
#include "core/log.hpp"

namespace skelda::cmd::scanner {

Status RunListScanner(CommandEnv& ctx, const ListOptions&) {
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to list scanners", api.error());
  auto listed = sdk::client::ListScanners(*api);
  if (!listed) return Error::Wrap("failed to list scanners", listed.error());
  if (listed->Payload.empty()) {
    log::Info("No scanners found");
    return Ok();
  }
  const std::vector<sdk::models::ScannerRegistration>& scanners = listed->Payload;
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
