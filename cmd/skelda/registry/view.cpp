// `registry view`: one registry endpoint, named or chosen from a list.
#include "cmd/skelda/registry/registry.hpp"

#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/registry/details_view.hpp"

namespace skelda::cmd::registry {

constexpr char kGetRegistryInfoFailed[] = "failed to get registry info";

Status RunViewRegistry(CommandEnv& ctx, const ViewOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto id, RegistryIdFromArgs(ctx, opts.args, "failed to get registry name by id"));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetRegistryInfoFailed);
  auto got = sdk::client::GetRegistry(api, id);
  if (got && got->Payload.ID == 0) got = Error("registry is not found", ErrorKind::kNotFound);
  SKELDA_RETURN_IF_ERROR(got, kGetRegistryInfoFailed);
  return PrintResult(ctx, *got, [&] { return ViewRegistry(ctx.io, got->Payload); });
}

std::unique_ptr<cli::Command> ViewRegistryCommand() {
  auto opts = std::make_shared<ViewOptions>();
  auto cmd = cli::NewCommand("view [REGISTRY_NAME|ID]");
  cmd->Short("get registry information")
      .Example("  skelda registry view quay\n  skelda registry view 2")
      .Args(cli::ArgRule::MaximumN(1));
  cmd->ArgCompletions(lookup::Registries());
  cmd->Run(RunWith(opts, RunViewRegistry));
  return cmd;
}

}  // namespace skelda::cmd::registry
