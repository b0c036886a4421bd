// The `registry` group command and the name lookup its subcommands share.
#include "cmd/skelda/registry/registry.hpp"

#include "cmd/skelda/registry/registry_calls.hpp"
#include "cmd/skelda/registry/registry_picker.hpp"

namespace skelda::cmd::registry {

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

Result<int64_t> ResolveRegistryId(Context& ctx, const std::string& name, const std::string& lookup_failure) {
  auto id = cmd::registry::GetRegistryIdByName(ctx.client, name);
  if (!id) return Error::Wrap(lookup_failure, id.error());
  if (*id == 0) return Error("registry '" + name + "' not found", ErrorKind::kNotFound);
  return id;
}

Result<int64_t> RegistryIdFromArgs(Context& ctx, const std::vector<std::string>& args,
                                   const std::string& lookup_failure) {
  if (args.empty()) return cmd::registry::GetRegistryIdFromUser(ctx);
  return ResolveRegistryId(ctx, args[0], lookup_failure);
}

}  // namespace skelda::cmd::registry
