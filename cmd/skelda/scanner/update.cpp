// `scanner update`: the stored values, changed by the given flags, then the update form (without
// a terminal the flags stand in for it).
#include "cmd/skelda/scanner/scanner_calls.hpp"
#include "cmd/skelda/scanner/scanner.hpp"
#include "core/log.hpp"
#include "core/quote.hpp"

#include "cmd/skelda/complete/names.hpp"
namespace skelda::cmd::scanner {

namespace {

// The flags in the order their values are applied, each with the member it sets.
struct UpdateFlag {
  const char* name;
  std::string* (*text)(cmd::scanner::CreateView&);
  bool* (*boolean)(cmd::scanner::CreateView&) = nullptr;
};

using View = cmd::scanner::CreateView;
const UpdateFlag kUpdateFlags[] = {
    {"name", [](View& v) { return &v.Name; }},
    {"description", [](View& v) { return &v.Description; }},
    {"auth", [](View& v) { return &v.Auth; }},
    {"credential", [](View& v) { return &v.AccessCredential; }},
    {"url", [](View& v) { return &v.URL; }},
    {"disabled", nullptr, [](View& v) { return &v.Disabled; }},
    {"skip-cert-verification", nullptr, [](View& v) { return &v.SkipCertVerify; }},
    {"use-internal-addr", nullptr, [](View& v) { return &v.UseInternalAddr; }},
};

}  // namespace

Status RunUpdateScanner(Context& ctx, const UpdateOptions& opts) {
  auto uuid = ScannerIdFromArgs(ctx, opts.args);
  if (!uuid) return uuid.error();
  auto fetched = cmd::scanner::GetScanner(ctx.client, *uuid);
  if (!fetched) return Error::Wrap("scanner not found with ID " + Quote(*uuid), fetched.error());
  View v{.Name = fetched->Name,
         .Description = fetched->Description,
         .Auth = fetched->Auth,
         .AccessCredential = fetched->AccessCredential,
         .URL = fetched->URL,
         .Disabled = fetched->Disabled,
         .SkipCertVerify = fetched->SkipCertVerify,
         .UseInternalAddr = fetched->UseInternalAddr};
  View flags = opts.values;
  for (const UpdateFlag& f : kUpdateFlags) {
    if (!opts.changed.contains(f.name)) continue;
    if (f.text)
      *f.text(v) = *f.text(flags);
    else
      *f.boolean(v) = *f.boolean(flags);
  }
  if (ctx.io.Interactive()) {
    SKELDA_TRY(cmd::scanner::UpdateScannerView(ctx.io, v));
  } else {
    if (opts.changed.empty())
      return ctx.io.NeedTerminal("the scanner's new values", "pass the values to change as flags (--name, --url, ...)");
    if (v.Name.empty() || v.URL.empty()) return Error("the scanner's name and URL cannot be empty");
  }
  sdk::models::ScannerRegistration r;
  r.Name = v.Name;
  r.Description = v.Description;
  r.Auth = v.Auth;
  r.AccessCredential = v.AccessCredential;
  r.URL = v.URL;
  r.Disabled = v.Disabled;
  r.SkipCertVerify = v.SkipCertVerify;
  r.UseInternalAddr = v.UseInternalAddr;
  if (auto updated = cmd::scanner::UpdateScanner(ctx.client, *uuid, r); !updated)
    return Error::Wrap("failed to update scanner", updated.error());
  *ctx.io.out << "Scanner updated successfully.\n";
  log::Info("Scanner {} updated successfully", Quote(v.Name));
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
          "scanner update trivy-scanner --auth Basic --credential <user:password>\n\n  # Disable and rename a "
          "scanner\n  skelda scanner update trivy-scanner --disabled --name trivy-old\n\n  # Choose the scanner "
          "interactively\n  skelda scanner update")
      .Args(cli::ArgRule::MaximumN(1));
  AddScannerFlags(*cmd, opts->values);
  cmd->ArgCompletions(complete::Scanners());
  cmd->Run(RunWithChanged(opts, RunUpdateScanner, kUpdateFlags));
  return cmd;
}

}  // namespace skelda::cmd::scanner
