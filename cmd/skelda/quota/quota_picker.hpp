// The quota picker: lists quotas and lets the user choose one by its project's name.
#pragma once

#include <cstdint>

#include "core/result.hpp"
#include "cmd/skelda/run/context.hpp"

namespace skelda::cmd::quota {

inline constexpr char kNoQuotaSelected[] = "failed to get quotaID from user";

// The chosen quota's id. Without a terminal it fails before any request, naming what to pass;
// a failed listing is "failed to list quota: <error>", leaving without a choice
// "failed to get quotaID from user".
Result<int64_t> GetQuotaIDFromUser(const cmd::CommandContext& ctx);

}  // namespace skelda::cmd::quota
