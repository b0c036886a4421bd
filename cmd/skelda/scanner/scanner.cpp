// The `scanner` group command, its shared flags, the picker and the lookup of a scanner by name.
#include "cmd/skelda/scanner/scanner.hpp"

#include "cmd/skelda/run/pick.hpp"
#include "core/quote.hpp"

namespace skelda::cmd::scanner {

// Assembles the `scanner` command group and holds what its subcommands share: the flag table, the
// request builder and the ways to find a registration. A subcommand that takes an optional name
// can call ScannerIdFromArgs, which looks the name up through GetScannerByName or, with no
// argument, falls back to GetScannerIdFromUser. That picker lists through ListAllScanners.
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

const UpdateFlagTable<CreateView> kScannerFlags = {
    {"name", 0, "New name for the scanner", [](CreateView& v) { return &v.name; }},
    {"description", 0, "New description for the scanner", [](CreateView& v) { return &v.description; }},
    {"auth", 0, "Authentication method [None|Basic|Bearer|X-ScannerAdapter-API-Key]",
     [](CreateView& v) { return &v.auth; }},
    {"credential", 0, "Authorization header for the Scanner Adapter API",
     [](CreateView& v) { return &v.access_credential; }},
    {"url", 0, "Base URL of the scanner adapter", [](CreateView& v) { return &v.url; }},
    {"disabled", 0, "Disable the scanner registration", nullptr, [](CreateView& v) { return &v.disabled; }},
    {"skip-cert-verification", 0, "Skip certificate verification in HTTP requests", nullptr,
     [](CreateView& v) { return &v.skip_cert_verify; }},
    {"use-internal-addr", 0, "Use internal registry address for scanning", nullptr,
     [](CreateView& v) { return &v.use_internal_addr; }},
};

sdk::models::ScannerRegistrationReq RequestOf(const CreateView& v, std::string auth) {
  return sdk::models::ScannerRegistrationOf(v.name, v.url, v.description, std::move(auth), v.access_credential,
                                            v.skip_cert_verify, v.use_internal_addr, v.disabled);
}

Result<std::vector<sdk::models::ScannerRegistration>> ListAllScanners(const Client& client) {
  SKELDA_ASSIGN_OR_RETURN(auto api, client.Get());
  return sdk::client::ListAllScanners(*api);
}

Result<std::string> GetScannerIdFromUser(const CommandEnv& ctx) {
  static constexpr PickWords kWords{.what = "the scanner",
                                  .pass = "pass the scanner name as an argument",
                                  .title = "Scanner",
                                  .none_chosen = kNoScannerSelected};
  return Pick<std::string>(ctx.io, kWords, [&]() -> Result<PickRecords<std::string>> {
    SKELDA_ASSIGN_OR_RETURN(auto scanners, ListAllScanners(ctx.client), "failed to list scanners");
    return PickRecordsOf<std::string>(scanners, [](const auto& s) { return std::pair{s.Name, s.UUID}; });
  });
}

Result<sdk::models::ScannerRegistration> GetScannerByName(const CommandEnv& ctx, const std::string& name) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
  SKELDA_ASSIGN_OR_RETURN(auto found, sdk::client::FindScannerByName(api, name));
  if (!found) return Error("scanner with name " + name + " not found", ErrorKind::kNotFound);
  return std::move(*found);
}

Result<std::string> ScannerIdFromArgs(CommandEnv& ctx, const std::vector<std::string>& args) {
  if (args.empty()) return GetScannerIdFromUser(ctx);
  SKELDA_ASSIGN_OR_RETURN(auto found, GetScannerByName(ctx, args[0]),
                          "failed to retrieve scanner by name " + Quote(args[0]));
  return found.UUID;
}

}  // namespace skelda::cmd::scanner
