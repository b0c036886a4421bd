// The `scanner` group command, its shared flags and the lookup of a scanner by name.
#include "cmd/skelda/scanner/scanner.hpp"

#include "cmd/skelda/scanner/scanner_calls.hpp"
#include "core/quote.hpp"
#include "cmd/skelda/scanner/scanner_picker.hpp"

namespace skelda::cmd::scanner {

std::unique_ptr<cli::Command> Scanner() {
  auto cmd = cli::NewCommand("scanner");
  cmd->Short("scanner commands");
  cmd->Add(CreateScannerCommand());
  cmd->Add(ListScannerCommand());
  cmd->Add(ViewScannerCommand());
  cmd->Add(MetadataScannerCommand());
  cmd->Add(SetDefaultScannerCommand());
  cmd->Add(DeleteScannerCommand());
  cmd->Add(UpdateScannerCommand());
  return cmd;
}

Result<std::string> ScannerIdFromArgs(Context& ctx, const std::vector<std::string>& args) {
  if (args.empty()) return cmd::scanner::GetScannerIdFromUser(ctx);
  auto found = cmd::scanner::GetScannerByName(ctx.client, args[0]);
  if (!found) return Error::Wrap("failed to retrieve scanner by name " + Quote(args[0]), found.error());
  return found->UUID;
}

void AddScannerFlags(cli::Command& cmd, cmd::scanner::CreateView& v) {
  cmd.StringFlag(&v.Name, "name", 0, "", "New name for the scanner")
      .StringFlag(&v.Description, "description", 0, "", "New description for the scanner")
      .StringFlag(&v.Auth, "auth", 0, "", "Authentication method [None|Basic|Bearer|X-ScannerAdapter-API-Key]")
      .StringFlag(&v.AccessCredential, "credential", 0, "", "Authorization header for the Scanner Adapter API")
      .StringFlag(&v.URL, "url", 0, "", "Base URL of the scanner adapter")
      .BoolFlag(&v.Disabled, "disabled", 0, false, "Disable the scanner registration")
      .BoolFlag(&v.SkipCertVerify, "skip-cert-verification", 0, false, "Skip certificate verification in HTTP requests")
      .BoolFlag(&v.UseInternalAddr, "use-internal-addr", 0, false, "Use internal registry address for scanning");
}

}  // namespace skelda::cmd::scanner
