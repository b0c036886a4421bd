// The preheat instance picker.
#include "prompt/instance.hpp"

#include "api/instance.hpp"
#include "views/instance/select/select.hpp"

namespace skelda::prompt {

// Lets the user pick an instance from the full listing and returns its name; the terminal check
// comes first, so without a terminal no request is made.
Result<std::string> GetInstanceFromUser(const utils::CommandContext& ctx) {
  SKELDA_TRY(ctx.io.NeedTerminal("the instance", "pass the instance name as an argument or --id"));
  auto instances = api::ListAllInstances(ctx.client);
  if (!instances) return Error::Wrap("failed to list instances", instances.error());
  auto name = views::instance::InstanceList(ctx.io, *instances);
  if (!name) return name.error();
  // The list can succeed without a usable name; a missing and an empty one both count as aborted.
  if (!*name || (*name)->empty()) return Error(kNoInstanceSelected, ErrorKind::kAborted);
  return **name;
}

}  // namespace skelda::prompt
