// The tag selection list: one item per tag name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/artifact.hpp"

namespace skelda::cmd::artifact {

// The chosen tag name, nothing when none was chosen.
Result<std::optional<std::string>> TagList(IOStreams& io, const std::vector<sdk::models::Tag>& tags);

}  // namespace skelda::cmd::artifact
