// The registry selection list: one item per registry name; delivers the chosen registry's id.
#pragma once

#include <cstdint>
#include <vector>

#include "core/iostreams.hpp"
#include "sdk/v2.0/models/registry.hpp"
#include "views/base/selection/result.hpp"

namespace skelda::views::registry {

// Shows the names in the order given and sends the id of the chosen one, 0 when none was chosen.
// A list that cannot run ends the process (status 1).
void RegistryList(IOStreams& io, const std::vector<sdk::models::Registry>& registries,
                  base::selection::Channel<int64_t>& choice);

}  // namespace skelda::views::registry
