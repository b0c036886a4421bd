// The instance selection list: one item per instance name; delivers the chosen name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/preheat.hpp"

namespace skelda::cmd::instance {

// The chosen name, nothing when none was chosen. A list that cannot run is an already reported
// error.
Result<std::optional<std::string>> InstanceList(IOStreams& io, const std::vector<sdk::models::Instance>& instances);

}  // namespace skelda::cmd::instance
