// The `cve-allowlist` command group: show and replace the system CVE allowlist; the pieces of
// its table and of the add command's inputs.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/cve_allowlist.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::cve {

std::unique_ptr<cli::Command> CveAllowlist();
std::unique_ptr<cli::Command> AddCveCommand();

// "Never expires" for an absent or 0 expiry, else MM/DD/YYYY of that instant in the local zone.
std::string ExpiresAtCell(std::optional<int64_t> expires_at);

// The table's rows: the list's ID, each CVE, when the list expires, when it was created; one row
// per item, in order.
std::vector<tui::tablelist::Row> ListSystemCveRows(
    const sdk::models::CVEAllowlist& allowlist,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// The add command's values, as its flags and its form fill them in.
struct UpdateView {
  std::string cve_id;  // comma-separated
  bool is_expire = false;
  std::string expire_date;  // YYYY/MM/DD
};

inline constexpr char kUpdateFlags[] = "pass --cveid, and --expiredate with --isexpire";

// The values as the form would accept them: CVE IDs given, and a date when the list expires.
Status ValidateUpdate(const UpdateView& view);

// YYYY/MM/DD or YYYY-MM-DD (one separator throughout, two-digit month and day, a real date) as
// the Unix time in seconds of its midnight UTC.
Result<int64_t> ParseExpireDate(std::string_view text);

// One item per comma-separated piece, trimmed; an empty piece gives an item without an ID.
sdk::models::List<sdk::models::CVEAllowlistItem> CveItems(std::string_view cve_ids);

}  // namespace skelda::cmd::cve
