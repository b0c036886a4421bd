// System CVE allowlist wrappers: get it, replace it; and the reading of their inputs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/skelda/run/api_client.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/cve_allowlist.hpp"

namespace skelda::cmd::cve {

using GetSystemCveOK = sdk::client::Response<sdk::models::CVEAllowlist>;

Result<GetSystemCveOK> ListSystemCve(const Client& client);

// Replaces the allowlist with the comma-separated CVE IDs (see CveItems), expiring at midnight
// UTC of `expire_date` when `is_expire`, else never (expires_at 0). A date that does not read
// fails before any request. Logs "cveallowlist added successfully".
Status UpdateSystemCve(const Client& client, const std::string& cve_ids, bool is_expire,
                       const std::string& expire_date);

// YYYY/MM/DD or YYYY-MM-DD (one separator throughout, two-digit month and day, a real date) as
// the Unix time in seconds of its midnight UTC.
Result<int64_t> ParseExpireDate(std::string_view text);

// One item per comma-separated piece, trimmed; an empty piece gives an item without an ID.
sdk::models::List<sdk::models::CVEAllowlistItem> CveItems(std::string_view cve_ids);

}  // namespace skelda::cmd::cve
