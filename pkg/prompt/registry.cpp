// The registry picker.
#include "prompt/registry.hpp"

#include <optional>

#include "api/registry.hpp"
#include "views/base/selection/result.hpp"
#include "views/registry/select/select.hpp"

namespace skelda::prompt {

namespace selection = views::base::selection;

// Lists the registries inside a selection task and returns the chosen id. The channel carries a
// bare id, so a listing error leaves through the captured list_error instead.
Result<int64_t> GetRegistryNameFromUser(IOStreams& io) {
  SKELDA_TRY(io.NeedTerminal("the registry", "pass the registry name as an argument"));
  std::optional<Error> list_error;
  auto id = selection::AwaitTask<int64_t>([&](selection::Channel<int64_t>& ch) {
    auto listed = api::ListRegistries();
    if (!listed) {
      list_error = std::move(listed).error();
      return;
    }
    views::registry::RegistryList(io, listed->Payload, ch);
  });
  // Must precede the id check, or a failed listing would be reported as no selection.
  if (list_error) return Error::Wrap("failed to list registries", *list_error);
  if (!id || *id == 0) return Error(kNoRegistrySelected);
  return *id;
}

}  // namespace skelda::prompt
