// The `cve-allowlist` group command and its subcommands.
#include "cmd/skelda/cve/cve.hpp"

#include "cmd/skelda/cve/cve_allowlist_calls.hpp"
#include "cmd/skelda/cve/list_view.hpp"

namespace skelda::cmd::cve {

std::unique_ptr<cli::Command> CveAllowlist() {
  auto cmd = cli::NewCommand("cve-allowlist");
  cmd->Short("Manage system CVE allowlist")
      .Long("Managing CVE lists that are intentionally excluded from vulnerability scanning")
      .Example("skelda cve-allowlist list");
  cmd->Add(ListCveCommand());
  cmd->Add(AddCveCommand());
  return cmd;
}

Status RunListCve(Context& ctx, const ListOptions&) {
  auto listed = cmd::cve::ListSystemCve(ctx.client);
  if (!listed) return Error::Wrap("failed to get system cve list", listed.error());
  if (ctx.format.empty()) return cmd::cve::ListSystemCve(ctx.io, listed->Payload);
  if (auto printed = cmd::PrintFormat(*listed, ctx.format, ctx.io); !printed)
    return Error::Wrap("failed to print cve list", printed.error());
  return Ok();
}

std::unique_ptr<cli::Command> ListCveCommand() {
  auto opts = std::make_shared<ListOptions>();
  auto cmd = cli::NewCommand("list");
  cmd->Short("List system level allowlist of cve").Args(cli::ArgRule::None());
  cmd->Run(RunWith(opts, RunListCve));
  return cmd;
}

Status RunAddCve(Context& ctx, const AddOptions& opts) {
  cmd::cve::UpdateView view = opts.values;
  if (ctx.io.Interactive()) {
    SKELDA_TRY(cmd::cve::UpdateCveView(ctx.io, view));
  } else if (!cmd::cve::ValidateUpdate(view)) {
    return ctx.io.NeedTerminal("the allowlist's values", cmd::cve::kUpdateFlags);
  }
  if (auto updated = cmd::cve::UpdateSystemCve(ctx.client, view.CveId, view.IsExpire, view.ExpireDate); !updated)
    return Error::Wrap("failed to add cveallowlist", updated.error());
  return Ok();
}

std::unique_ptr<cli::Command> AddCveCommand() {
  auto opts = std::make_shared<AddOptions>();
  auto cmd = cli::NewCommand("add");
  cmd->Short("Add cve allowlist").Long("Create allowlist of CVEs to ignore during vulnerability scanning");
  cmd->BoolFlag(&opts->values.IsExpire, "isexpire", 'i', false,
                "Indicates whether the CVE entries should have an expiration date. Set to true to specify an "
                "expiration date")
      .StringFlag(&opts->values.CveId, "cveid", 'n', "", "Comma-separated list of CVE IDs to be added to the allowlist")
      .StringFlag(&opts->values.ExpireDate, "expiredate", 'd', "",
                  "Specifies the expiration date for the CVE entries in the format 'YYYY-MM-DD'");
  cmd->Run(RunWith(opts, RunAddCve));
  return cmd;
}

}  // namespace skelda::cmd::cve
