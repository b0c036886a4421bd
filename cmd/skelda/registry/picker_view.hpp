// The registry selection list: one item per registry name; delivers the chosen registry's id.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/iostreams.hpp"
#include "sdk/v2.0/registry.hpp"
#include "core/result.hpp"

namespace skelda::cmd::registry {

// Shows the names in the order given and returns the id of the chosen one, nothing when none was
// chosen. A list that cannot run is an already reported error.
Result<std::optional<int64_t>> RegistryList(IOStreams& io, const std::vector<sdk::models::Registry>& registries);

}  // namespace skelda::cmd::registry
