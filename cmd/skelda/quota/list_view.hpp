// The quota table: ID, project name, owner name, storage used of the limit, creation time.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/quota.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::quota {

inline constexpr char kRefNotExpected[] = "Error: Ref is not of expected type";

std::vector<tui::tablelist::Column> ListQuotaColumns();

// "<used> of <limit>": the limit "Unlimited" for -1, the usage "0 MiB" for 0, otherwise storage
// texts ("1.50 MiB", "10.0 GiB"). A missing "storage" entry counts as 0.
std::string StorageCell(const sdk::models::Quota& quota);

// The row of a quota; nothing when its reference is not an object.
std::optional<tui::tablelist::Row> QuotaRow(
    const sdk::models::Quota& quota, std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Draws the table once, a row per quota in order; for a quota without an object reference the
// line "Error: Ref is not of expected type" is printed instead of its row.
Status ListQuotas(IOStreams& io, const std::vector<sdk::models::Quota>& quotas);

}  // namespace skelda::cmd::quota
