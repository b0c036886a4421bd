// `scanner create`: a new registration (or, with --ping, only a test of its settings), from the
// flags when name, auth and URL are given, else through the create form.
#include "cmd/skelda/scanner/scanner.hpp"

namespace skelda::cmd::scanner {

constexpr char kPingTheScannerAdapterFailed[] = "failed to ping the scanner adapter";
constexpr char kCreateScannerFailed[] = "failed to create scanner";

Status RunCreateScanner(CommandEnv& ctx, const CreateOptions& opts) {
  CreateView v = opts.values;
  if (v.name.empty() || v.auth.empty() || v.url.empty()) SKELDA_TRY(CreateScannerView(ctx.io, v));
  if (opts.ping) {
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kPingTheScannerAdapterFailed);
    sdk::models::ScannerRegistrationSettings settings{
        .AccessCredential = v.access_credential, .Auth = v.auth, .Name = v.name, .URL = v.url};
    SKELDA_RETURN_IF_ERROR(sdk::client::PingScanner(api, settings), kPingTheScannerAdapterFailed);
    *ctx.io.out << "Scanner pinged successfully.\n";
    return Ok();
  }
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kCreateScannerFailed);
  // An auth of exactly "None" is sent as no auth.
  SKELDA_RETURN_IF_ERROR(sdk::client::CreateScanner(api, RequestOf(v, v.auth == "None" ? "" : v.auth)),
                         kCreateScannerFailed);
  *ctx.io.out << "Scanner created successfully.\n";
  return Ok();
}

std::unique_ptr<cli::Command> CreateScannerCommand() {
  auto opts = std::make_shared<CreateOptions>();
  auto cmd = cli::NewCommand("create");
  cmd->Short("Create a scanner").Args(cli::ArgRule::None());
  kScannerFlags.Declare(*cmd, opts->values);
  cmd->BoolFlag(&opts->ping, "ping", 0, false, "Ping the scanner adapter without creating it.");
  cmd->Run(RunWith(opts, RunCreateScanner));
  return cmd;
}

}  // namespace skelda::cmd::scanner
