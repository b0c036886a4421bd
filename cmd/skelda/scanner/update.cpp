// `scanner update`: the stored values, changed by the given flags, then the update form (without
// a terminal the flags stand in for it).
#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/scanner/scanner.hpp"
#include "core/log.hpp"
#include "core/quote.hpp"

namespace skelda::cmd::scanner {

Status RunUpdateScanner(CommandEnv& ctx, const UpdateOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto uuid, ScannerIdFromArgs(ctx, opts.args));
  const std::string not_found = "scanner not found with ID " + Quote(uuid);
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), not_found);
  SKELDA_ASSIGN_OR_RETURN(auto got, sdk::client::GetScanner(api, uuid), not_found);
  const sdk::models::ScannerRegistration& fetched = got.Payload;
  CreateView v{.name = fetched.Name,
               .description = fetched.Description,
               .auth = fetched.Auth,
               .access_credential = fetched.AccessCredential,
               .url = fetched.URL,
               .disabled = fetched.Disabled,
               .skip_cert_verify = fetched.SkipCertVerify,
               .use_internal_addr = fetched.UseInternalAddr};
  kScannerFlags.Apply(v, opts.values, opts.changed);
  if (ctx.io.Interactive()) {
    SKELDA_TRY(UpdateScannerView(ctx.io, v));
  } else {
    if (opts.changed.empty())
      return ctx.io.NeedTerminal("the scanner's new values", "pass the values to change as flags (--name, --url, ...)");
    if (v.name.empty() || v.url.empty()) return Error("the scanner's name and URL cannot be empty");
  }
  SKELDA_RETURN_IF_ERROR(sdk::client::UpdateScanner(api, uuid, RequestOf(v, v.auth)), "failed to update scanner");
  *ctx.io.out << "Scanner updated successfully.\n";
  log::Info("Scanner {} updated successfully", Quote(v.name));
  return Ok();
}

std::unique_ptr<cli::Command> UpdateScannerCommand() {
  auto opts = std::make_shared<UpdateOptions>();
  auto cmd = cli::NewCommand("update [scanner-name]");
  cmd->Short("Update a scanner registration")
      .Long(
          "Update the fields of an existing scanner registration.\n\nYou can pass the scanner name as an argument, "
          "or the CLI will prompt you to enter a scanner ID.\nOnly the fields passed through flags will be updated; "
          "other fields will retain their existing values.")
      .Example(
          "  # Change the description and URL of a scanner\n  skelda scanner update trivy-scanner --description "
          "\"Trivy in cluster\" --url http://trivy-adapter:8080\n\n  # Switch the authentication to Basic\n  skelda "
          "scanner update trivy-scanner --auth Basic --credential admin:Passw0rd\n\n  # Disable and rename a "
          "scanner\n  skelda scanner update trivy-scanner --disabled --name trivy-old\n\n  # Choose the scanner "
          "interactively\n  skelda scanner update")
      .Args(cli::ArgRule::MaximumN(1));
  kScannerFlags.Declare(*cmd, opts->values);
  cmd->ArgCompletions(lookup::Scanners());
  cmd->Run(RunWithChanged(opts, RunUpdateScanner, kScannerFlags));
  return cmd;
}

}  // namespace skelda::cmd::scanner
