// The `registry` group command and the name lookup its subcommands share.
#include "cmd/skelda/root/registry/registry.hpp"

namespace skelda::root::registry {

// Assembles the command group from its five subcommands and turns registry names into ids for
// those that need one.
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

Result<int64_t> ResolveRegistryId(const std::string& name, const std::string& lookup_failure) {
  auto id = api::GetRegistryIdByName(name);
  if (!id) return Error::Wrap(lookup_failure, id.error());
  // The lookup can succeed with id 0 for a name that matches nothing, so 0 is turned into a
  // failure here and callers only have to test the Result.
  if (*id == 0) return Error("registry '" + name + "' not found");
  return *id;
}

}  // namespace skelda::root::registry
