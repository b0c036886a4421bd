// The quota selection list: one item per quota, its project's name; delivers the quota's id.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/quota.hpp"

namespace skelda::cmd::quota {

// The id of the chosen quota (of the last one with that project name), nothing when none was
// chosen. A list that cannot run is an already reported error.
Result<std::optional<int64_t>> QuotaList(IOStreams& io, const std::vector<sdk::models::Quota>& quotas);

}  // namespace skelda::cmd::quota
