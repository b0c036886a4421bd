// The label picker: lets the user choose one of the labels given.
#pragma once

#include <cstdint>
#include <vector>

#include "core/result.hpp"
#include "sdk/v2.0/label.hpp"
#include "cmd/skelda/run/context.hpp"

namespace skelda::cmd::label {

inline constexpr char kNoLabelSelected[] = "no label selected";

// The id of the chosen label (for equal names, the later label's). Without a terminal it fails
// naming the argument to pass; leaving without a choice is "no label selected", so no id 0
// ever comes back.
Result<int64_t> GetLabelIdFromUser(const cmd::CommandContext& ctx, const std::vector<sdk::models::Label>& labels);

}  // namespace skelda::cmd::label
