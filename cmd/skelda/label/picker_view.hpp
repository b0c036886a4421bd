// The label selection list: one item per label name; delivers the chosen label's id.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/label.hpp"

namespace skelda::cmd::label {

// The id of the chosen name (of the last label with that name), nothing when none was chosen.
Result<std::optional<int64_t>> LabelList(IOStreams& io, const std::vector<sdk::models::Label>& labels);

}  // namespace skelda::cmd::label
