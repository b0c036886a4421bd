// `registry list`: one page of registry endpoints as a table, or the whole result with -o.
#include "cmd/skelda/root/registry/registry.hpp"

#include "cmd/skelda/root/list_flags.hpp"

#include "core/log.hpp"
#include "utils/config.hpp"
#include "utils/output.hpp"
#include "views/registry/list/list.hpp"

namespace skelda::root::registry {

Status RunListRegistry(const ListOptions& opts, IOStreams& io) {
  if (opts.flags.PageSize > 100) return Error("page size should be less than or equal to 100");
  auto listed = api::ListRegistries(opts.flags);
  if (!listed) return Error::Wrap("failed to get registry list", listed.error());
  if (listed->Payload.empty()) {
    log::Info("No registries found");
    return Ok();
  }
  if (std::string format = utils::OutputFormat(); !format.empty()) return utils::PrintFormat(*listed, format, io);
  views::registry::ListRegistry(io, listed->Payload);
  return Ok();
}

std::unique_ptr<cli::Command> ListRegistryCommand() {
  auto opts = std::make_shared<ListOptions>();
  auto& f = opts->flags;
  auto cmd = cli::NewCommand("list");
  cmd->Short("list registry").Args(cli::ArgRule::Exactly(0));
  AddListFlags(*cmd, f);
  cmd->Run([opts](cli::Invocation& inv) { return RunListRegistry(*opts, inv.io); });
  return cmd;
}

}  // namespace skelda::root::registry
