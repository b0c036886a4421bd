// `registry list`: one page of registry endpoints as a table, or the whole result with -o.
#include "cmd/skelda/registry/registry.hpp"

#include "cmd/skelda/run/list_flags.hpp"
#include "core/log.hpp"
#include "cmd/skelda/registry/list_view.hpp"

namespace skelda::cmd::registry {

constexpr char kGetRegistryListFailed[] = "failed to get registry list";

Status RunListRegistry(CommandEnv& ctx, const ListOptions& opts) {
  SKELDA_TRY(CheckPageSize(opts.flags));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetRegistryListFailed);
  const ListFlags& f = opts.flags;
  SKELDA_ASSIGN_OR_RETURN(auto listed,
                          sdk::client::ListRegistries(
                              api, {.Name = f.name, .Q = f.q, .Sort = f.sort, .Page = f.page, .PageSize = f.page_size}),
                          kGetRegistryListFailed);
  if (listed.Payload.empty() && ctx.format.empty()) {
    log::Info("No registries found");
    return Ok();
  }
  SKELDA_TRY(PrintResult(ctx, listed, [&] { return ListRegistry(ctx.io, listed.Payload); }));
  TellMoreRows(ctx.io, f, listed.Payload.size(), listed.XTotalCount, "registries");
  return Ok();
}

std::unique_ptr<cli::Command> ListRegistryCommand() {
  auto opts = std::make_shared<ListOptions>();
  auto cmd = cli::NewCommand("list");
  cmd->Short("list registry").Args(cli::ArgRule::Exactly(0));
  AddListFlags(*cmd, opts->flags);
  cmd->Run(RunWith(opts, RunListRegistry));
  return cmd;
}

}  // namespace skelda::cmd::registry
