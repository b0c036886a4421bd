// `scanner set-default`: the registration the server scans with unless told otherwise.
#include "cmd/skelda/scanner/scanner.hpp"
#include "core/quote.hpp"

namespace skelda::cmd::scanner {

Status RunSetDefaultScanner(CommandEnv& ctx, const NameOptions& opts) {
  auto uuid = ScannerIdFromArgs(ctx, opts.args);
  if (!uuid) return uuid.error();
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to set default scanner", api.error());
  if (auto set = sdk::client::SetScannerAsDefault(*api, *uuid); !set)
    return Error::Wrap("failed to set default scanner", set.error());
  *ctx.io.out << "Scanner " << Quote(*uuid) << " successfully set as the default.\n";
  return Ok();
}

std::unique_ptr<cli::Command> SetDefaultScannerCommand() {
  auto opts = std::make_shared<NameOptions>();
  auto cmd = cli::NewCommand("set-default");
  cmd->Short("Set the default scanner for Skelda")
      .Long(
          "Set the scanner that will be used as the default in Skelda. This scanner will be used for all default "
          "scanning tasks unless another scanner is specified.")
      .Example("  skelda scanner set-default <scanner-name>")
      .Aliases({"sd"})
      .Args(cli::ArgRule::MaximumN(1));
  cmd->Run(RunWith(opts, RunSetDefaultScanner));
  return cmd;
}

}  // namespace skelda::cmd::scanner
