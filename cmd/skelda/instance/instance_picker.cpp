// The preheat instance picker.
#include "cmd/skelda/instance/instance_picker.hpp"

#include "cmd/skelda/instance/instance_calls.hpp"
#include "cmd/skelda/instance/picker_view.hpp"

namespace skelda::cmd::instance {

// Checks the terminal before listing, then hands the full list to InstanceList.
Result<std::string> GetInstanceFromUser(const cmd::CommandContext& ctx) {
  SKELDA_TRY(ctx.io.NeedTerminal("the instance", "pass the instance name as an argument or --id"));
  auto instances = cmd::instance::ListAllInstances(ctx.client);
  if (!instances) return Error::Wrap("failed to list instances", instances.error());
  auto name = cmd::instance::InstanceList(ctx.io, *instances);
  if (!name) return name.error();
  // No choice and an empty name both count as leaving, so a caller never receives an empty name.
  // The double dereference below depends on this check.
  if (!*name || (*name)->empty()) return Error(kNoInstanceSelected, ErrorKind::kAborted);
  return **name;
}

}  // namespace skelda::cmd::instance
