// `scanner metadata`: what the adapter of a registration says about itself.
#include "cmd/skelda/scanner/metadata_view.hpp"
#include "cmd/skelda/scanner/scanner.hpp"

#include "cmd/skelda/lookup/names.hpp"
namespace skelda::cmd::scanner {

constexpr char kGetScannerMetadataFailed[] = "failed to get scanner metadata";

Status RunMetadataScanner(CommandEnv& ctx, const NameOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto uuid, ScannerIdFromArgs(ctx, opts.args));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetScannerMetadataFailed);
  SKELDA_ASSIGN_OR_RETURN(auto metadata, sdk::client::GetScannerMetadata(api, uuid), kGetScannerMetadataFailed);
  return PrintResult(ctx, metadata, [&] { return DisplayScannerMetadata(ctx.io, metadata.Payload); });
}

std::unique_ptr<cli::Command> MetadataScannerCommand() {
  auto opts = std::make_shared<NameOptions>();
  auto cmd = cli::NewCommand("metadata [scanner-name]");
  cmd->Short("Retrieve metadata for a specific scanner")
      .Long(
          "Retrieve detailed metadata for a specified scanner integration in Skelda.\n\nYou can either:\n  - Provide "
          "the scanner name as an argument (recommended), or\n  - Leave it blank to be prompted "
          "interactively.\n\nThe metadata includes supported MIME types, capabilities, vendor information, and "
          "more.\n\nExamples:\n  # Get metadata for a specific scanner by name\n  skelda scanner metadata "
          "trivy-scanner\n\n  # Interactively select a scanner if no name is provided\n  skelda scanner "
          "metadata\n\nFlags:\n  --output-format <format>   Output format: 'json' or 'yaml' (default is table view)")
      .Args(cli::ArgRule::MaximumN(1));
  cmd->ArgCompletions(lookup::Scanners());
  cmd->Run(RunWith(opts, RunMetadataScanner));
  return cmd;
}

}  // namespace skelda::cmd::scanner
