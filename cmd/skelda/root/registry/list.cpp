// `registry list`: one page of registry endpoints as a table, or the whole result with -o.
#include "cmd/skelda/root/registry/registry.hpp"

#include "api/registry.hpp"
#include "cmd/skelda/root/list_flags.hpp"
#include "core/log.hpp"
#include "views/registry/list/list.hpp"

namespace skelda::root::registry {

// Checks the page size before asking the server for one page. An empty page is logged and ends
// with success before PrintResult, which otherwise receives the whole result plus a callback that
// draws the table from Payload alone.
Status RunListRegistry(Context& ctx, const ListOptions& opts) {
  SKELDA_TRY(CheckPageSize(opts.flags));
  auto listed = api::ListRegistries(ctx.client, opts.flags);
  if (!listed) return Error::Wrap("failed to get registry list", listed.error());
  if (listed->Payload.empty()) {
    log::Info("No registries found");
    return Ok();
  }
  return PrintResult(ctx, *listed, [&] { return views::registry::ListRegistry(ctx.io, listed->Payload); });
}

// The flags are written into a shared ListOptions, which RunWith passes on to RunListRegistry.
std::unique_ptr<cli::Command> ListRegistryCommand() {
  auto opts = std::make_shared<ListOptions>();
  auto cmd = cli::NewCommand("list");
  cmd->Short("list registry").Args(cli::ArgRule::Exactly(0));
  AddListFlags(*cmd, opts->flags);
  cmd->Run(RunWith(opts, RunListRegistry));
  return cmd;
}

}  // namespace skelda::root::registry
