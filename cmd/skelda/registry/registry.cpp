// The `registry` group command, the registry picker and the name lookup its subcommands share.
#include "cmd/skelda/registry/registry.hpp"

#include "cmd/skelda/run/parse.hpp"
#include "cmd/skelda/run/pick.hpp"

namespace skelda::cmd::registry {

namespace client = sdk::client;

// Assembles the group command and turns what the user gave into a registry id. RegistryIdFromArgs
// chooses between the two ways: a lookup by name when there is an argument, the picker when there
// is none. Both return an id or an error, so callers need no test for 0 after a lookup.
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
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
    SKELDA_ASSIGN_OR_RETURN(auto listed, client::ListAllRegistries(api), "failed to list registries");
    return PickRecordsOf<int64_t>(listed, [](const auto& r) { return std::pair{r.Name, r.ID}; });
  });
}

Result<int64_t> ResolveRegistryId(CommandEnv& ctx, const std::string& name, const std::string& lookup_failure) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), lookup_failure);
  SKELDA_ASSIGN_OR_RETURN(auto found, client::FindRegistryByName(api, name), lookup_failure);
  if (found && found->ID != 0) return found->ID;
  // No registry of that name: a number is taken as an id, when a registry has it.
  if (cmd::IsDecimal(name) && name.size() <= 18 && std::stoll(name) != 0) {
    auto by_id = client::GetRegistry(api, std::stoll(name));
    if (by_id) return by_id->Payload.ID != 0 ? by_id->Payload.ID : std::stoll(name);
    if (by_id.error().Status() != 404) return Error::Wrap(lookup_failure, by_id.error());
  }
  return Error("registry '" + name + "' not found", ErrorKind::kNotFound);
}

Result<int64_t> RegistryIdFromArgs(CommandEnv& ctx, const std::vector<std::string>& args,
                                   const std::string& lookup_failure) {
  if (args.empty()) return GetRegistryIdFromUser(ctx);
  return ResolveRegistryId(ctx, args[0], lookup_failure);
}

}  // namespace skelda::cmd::registry
