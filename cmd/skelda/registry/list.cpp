// `registry list`: one page of registry endpoints as a table, or the whole result with -o.
#include "cmd/skelda/registry/registry.hpp"

#include "cmd/skelda/run/list_flags.hpp"
#include "core/log.hpp"
#include "cmd/skelda/registry/list_view.hpp"

namespace skelda::cmd::registry {

Status RunListRegistry(CommandEnv& ctx, const ListOptions& opts) {
  SKELDA_TRY(CheckPageSize(opts.flags));
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to get registry list", api.error());
  const ListFlags& f = opts.flags;
  auto listed = sdk::client::ListRegistries(
      *api, {.Name = f.name, .Q = f.q, .Sort = f.sort, .Page = f.page, .PageSize = f.page_size});
  if (!listed) return Error::Wrap("failed to get registry list", listed.error());
  if (listed->Payload.empty()) {
    log::Info("No registries found");
    return Ok();
  }
  return PrintResult(ctx, *listed, [&] { return ListRegistry(ctx.io, listed->Payload); });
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
