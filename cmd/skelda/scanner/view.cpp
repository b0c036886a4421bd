// `scanner view`: one registration, named or picked, as a table or with -o in that format.
#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/scanner/details_view.hpp"
#include "cmd/skelda/scanner/scanner.hpp"
#include "core/quote.hpp"

namespace skelda::cmd::scanner {

Status RunViewScanner(CommandEnv& ctx, const NameOptions& opts) {
  sdk::models::ScannerRegistration scanner;
  if (!opts.args.empty()) {
    SKELDA_ASSIGN_OR_RETURN(scanner, GetScannerByName(ctx, opts.args[0]),
                            "failed to get scanner by name " + Quote(opts.args[0]));
  } else {
    SKELDA_ASSIGN_OR_RETURN(auto uuid, GetScannerIdFromUser(ctx));
    const std::string failure = "failed to get scanner by ID " + Quote(uuid);
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), failure);
    SKELDA_ASSIGN_OR_RETURN(auto got, sdk::client::GetScanner(api, uuid), failure);
    scanner = std::move(got.Payload);
  }
  return PrintResult(ctx, scanner, [&] { return ViewScanner(ctx.io, scanner); });
}

std::unique_ptr<cli::Command> ViewScannerCommand() {
  auto opts = std::make_shared<NameOptions>();
  auto cmd = cli::NewCommand("view [scanner-name]");
  cmd->FormatFailure("failed to format output");
  cmd->Short("Display detailed information about a scanner registration")
      .Long(
          "Display full details of a scanner registration in Skelda.\n\nYou can:\n  - Provide a scanner name to view "
          "its details directly.\n  - Omit the argument to select a scanner interactively by ID.\n\nSupports custom "
          "output formats using the --output-format flag (e.g., json, yaml, table).\n\nExamples:\n  # View a "
          "specific scanner by name\n  skelda scanner view trivy-scanner\n\n  # Interactively choose a scanner to "
          "view\n  skelda scanner view\n\n  # View scanner in JSON format\n  skelda scanner view trivy-scanner "
          "--output-format=json")
      .Args(cli::ArgRule::MaximumN(1));
  cmd->ArgCompletions(lookup::Scanners());
  cmd->Run(RunWith(opts, RunViewScanner));
  return cmd;
}

}  // namespace skelda::cmd::scanner
