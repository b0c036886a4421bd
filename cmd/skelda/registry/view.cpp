// `registry view`: one registry endpoint, named or chosen from a list.
#include "cmd/skelda/registry/registry.hpp"

#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/registry/details_view.hpp"

namespace skelda::cmd::registry {

Status RunViewRegistry(CommandEnv& ctx, const ViewOptions& opts) {
  auto id = RegistryIdFromArgs(ctx, opts.args, "failed to get registry name by id");
  if (!id) return id.error();
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to get registry info", api.error());
  auto got = sdk::client::GetRegistry(*api, *id);
  if (got && got->Payload.ID == 0) got = Error("registry is not found", ErrorKind::kNotFound);
  if (!got) return Error::Wrap("failed to get registry info", got.error());
  return PrintResult(ctx, *got, [&] { return ViewRegistry(ctx.io, got->Payload); });
}

std::unique_ptr<cli::Command> ViewRegistryCommand() {
  auto opts = std::make_shared<ViewOptions>();
  auto cmd = cli::NewCommand("view");
  cmd->Short("get registry information").Example("skelda registry view [registryName]").Args(cli::ArgRule::MaximumN(1));
  cmd->ArgCompletions(lookup::Registries());
  cmd->Run(RunWith(opts, RunViewRegistry));
  return cmd;
}

}  // namespace skelda::cmd::registry
