// `scanner create`: a new registration (or, with --ping, only a test of its settings), from the
// flags when name, auth and URL are given, else through the create form.
#include "cmd/skelda/scanner/scanner_calls.hpp"
#include "cmd/skelda/scanner/scanner.hpp"

namespace skelda::cmd::scanner {

namespace {
sdk::models::ScannerRegistration RegistrationOf(const cmd::scanner::CreateView& v) {
  sdk::models::ScannerRegistration r;
  r.Name = v.Name;
  r.Description = v.Description;
  r.Auth = v.Auth;
  r.AccessCredential = v.AccessCredential;
  r.URL = v.URL;
  r.Disabled = v.Disabled;
  r.SkipCertVerify = v.SkipCertVerify;
  r.UseInternalAddr = v.UseInternalAddr;
  return r;
}
}  // namespace

Status RunCreateScanner(Context& ctx, const CreateOptions& opts) {
  cmd::scanner::CreateView v = opts.values;
  if (v.Name.empty() || v.Auth.empty() || v.URL.empty()) SKELDA_TRY(cmd::scanner::CreateScannerView(ctx.io, v));
  if (opts.ping) {
    if (auto pinged = cmd::scanner::PingScanner(ctx.client, RegistrationOf(v)); !pinged)
      return Error::Wrap("failed to ping the scanner adapter", pinged.error());
    *ctx.io.out << "Scanner pinged successfully.\n";
    return Ok();
  }
  if (auto created = cmd::scanner::CreateScanner(ctx.client, RegistrationOf(v)); !created)
    return Error::Wrap("failed to create scanner", created.error());
  *ctx.io.out << "Scanner created successfully.\n";
  return Ok();
}

std::unique_ptr<cli::Command> CreateScannerCommand() {
  auto opts = std::make_shared<CreateOptions>();
  auto cmd = cli::NewCommand("create");
  cmd->Short("Create a scanner").Args(cli::ArgRule::None());
  AddScannerFlags(*cmd, opts->values);
  cmd->BoolFlag(&opts->ping, "ping", 0, false, "Ping the scanner adapter without creating it.");
  cmd->Run(RunWith(opts, RunCreateScanner));
  return cmd;
}

}  // namespace skelda::cmd::scanner
