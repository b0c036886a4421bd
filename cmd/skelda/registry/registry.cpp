// The `registry` group command, the registry picker and the name lookup its subcommands share.
#include "cmd/skelda/registry/registry.hpp"

#include "cmd/skelda/run/pick.hpp"

namespace skelda::cmd::registry {

namespace client = sdk::client;

std::unique_ptr<cli::Command> Registry() {
  auto cmd = cli::NewCommand("registry");
  cmd->Short("Manage registries").Long("Manage registries in Skelda").Example("  skelda registry list");
  cmd->Add(CreateRegistryCommand());
  cmd->Add(ViewRegistryCommand());
  cmd->Add(DeleteRegistryCommand());
  cmd->Add(ListRegistryCommand());
  cmd->Add(UpdateRegistryCommand());
  return cmd;
}

Result<int64_t> GetRegistryIdFromUser(const CommandEnv& ctx) {
  static constexpr PickWords kWords{.what = "the registry",
                                  .pass = "pass the registry name as an argument",
                                  .title = "Registry",
                                  .none_chosen = kNoRegistrySelected,
                                  .none_chosen_kind = ErrorKind::kOther};
  return Pick<int64_t>(ctx.io, kWords, [&]() -> Result<PickRecords<int64_t>> {
    auto api = ctx.Api();
    if (!api) return api.error();
    auto listed = client::ListRegistries(*api, {.Page = 0, .PageSize = 0});
    if (!listed) return Error::Wrap("failed to list registries", listed.error());
    return PickRecordsOf<int64_t>(listed->Payload, [](const auto& r) { return std::pair{r.Name, r.ID}; });
  });
}

Result<int64_t> ResolveRegistryId(CommandEnv& ctx, const std::string& name, const std::string& lookup_failure) {
  auto api = ctx.Api();
  if (!api) return Error::Wrap(lookup_failure, api.error());
  auto found = client::FindRegistryByName(*api, name);
  if (!found) return Error::Wrap(lookup_failure, found.error());
  if (!*found || (*found)->ID == 0) return Error("registry '" + name + "' not found", ErrorKind::kNotFound);
  return (*found)->ID;
}

Result<int64_t> RegistryIdFromArgs(CommandEnv& ctx, const std::vector<std::string>& args,
                                   const std::string& lookup_failure) {
  if (args.empty()) return GetRegistryIdFromUser(ctx);
  return ResolveRegistryId(ctx, args[0], lookup_failure);
}

}  // namespace skelda::cmd::registry
