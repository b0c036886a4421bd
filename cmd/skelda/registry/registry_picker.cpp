// The registry picker.
#include "cmd/skelda/registry/registry_picker.hpp"

#include "cmd/skelda/registry/registry_calls.hpp"
#include "cmd/skelda/registry/picker_view.hpp"

namespace skelda::cmd::registry {

// Requests a listing with default flags, shows the names through RegistryList and returns the
// chosen id. Only registries in that one answer can be chosen.
Result<int64_t> GetRegistryIdFromUser(const cmd::CommandContext& ctx) {
  SKELDA_TRY(ctx.io.NeedTerminal("the registry", "pass the registry name as an argument"));
  auto listed = cmd::registry::ListRegistries(ctx.client);
  if (!listed) return Error::Wrap("failed to list registries", listed.error());
  auto id = cmd::registry::RegistryList(ctx.io, listed->Payload);
  if (!id) return id.error();
  // The optional is tested before its value is read; id 0 is treated like leaving without a
  // choice.
  if (!*id || **id == 0) return Error(kNoRegistrySelected);
  return **id;
}

}  // namespace skelda::cmd::registry
