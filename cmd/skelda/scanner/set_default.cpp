// `scanner set-default`: the registration the server scans with unless told otherwise.
#include "cmd/skelda/scanner/scanner.hpp"
#include "core/quote.hpp"

namespace skelda::cmd::scanner {

constexpr char kSetDefaultScannerFailed[] = "failed to set default scanner";

Status RunSetDefaultScanner(CommandEnv& ctx, const NameOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto uuid, ScannerIdFromArgs(ctx, opts.args));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kSetDefaultScannerFailed);
  SKELDA_RETURN_IF_ERROR(sdk::client::SetScannerAsDefault(api, uuid), kSetDefaultScannerFailed);
  *ctx.io.out << "Scanner " << Quote(uuid) << " successfully set as the default.\n";
  return Ok();
}

std::unique_ptr<cli::Command> SetDefaultScannerCommand() {
  auto opts = std::make_shared<NameOptions>();
  auto cmd = cli::NewCommand("set-default [scanner-name]");
  cmd->Short("Set the default scanner for Skelda")
      .Long(
          "Set the scanner that will be used as the default in Skelda. This scanner will be used for all default "
          "scanning tasks unless another scanner is specified.")
      .Example("  skelda scanner set-default trivy")
      .Aliases({"sd"})
      .Args(cli::ArgRule::MaximumN(1));
  cmd->Run(RunWith(opts, RunSetDefaultScanner));
  return cmd;
}

}  // namespace skelda::cmd::scanner
