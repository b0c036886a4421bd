// `scanner delete`: removes a registration, named or picked.
#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/scanner/scanner.hpp"
#include "core/log.hpp"

namespace skelda::cmd::scanner {

constexpr char kDeleteScannerFailed[] = "failed to delete scanner";

Status RunDeleteScanner(CommandEnv& ctx, const NameOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto uuid, ScannerIdFromArgs(ctx, opts.args));
  if (!opts.args.empty())
    SKELDA_TRY(cmd::ConfirmDeletion(ctx, opts.yes, "scanner " + cmd::QuotedNames({opts.args[0]})));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kDeleteScannerFailed);
  SKELDA_RETURN_IF_ERROR(sdk::client::DeleteScanner(api, uuid), kDeleteScannerFailed);
  Report(ctx.io, "Scanner deleted successfully");
  return Ok();
}

std::unique_ptr<cli::Command> DeleteScannerCommand() {
  auto opts = std::make_shared<NameOptions>();
  auto cmd = cli::NewCommand("delete [scanner-name]");
  cmd->Short("Delete a scanner registration")
      .Long(
          "Delete a scanner registration from Skelda.\n\nYou can:\n  - Provide the scanner name as an argument to "
          "delete it directly, or\n  - Omit the argument to select a scanner interactively.\n\nNote: Deleting a "
          "scanner will permanently remove its registration and associated metadata from the system.\n\nExamples:\n "
          " # Delete a scanner by name\n  skelda scanner delete trivy-scanner\n\n  # Interactively choose a scanner "
          "to delete\n  skelda scanner delete")
      .Args(cli::ArgRule::MaximumN(1));
  cmd::YesFlag(*cmd, &opts->yes);
  cmd->ArgCompletions(lookup::Scanners());
  cmd->Run(RunWith(opts, RunDeleteScanner));
  return cmd;
}

}  // namespace skelda::cmd::scanner
