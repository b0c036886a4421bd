// The `quota` command group: list, view and update the storage quotas of projects; the quota
// lookup its commands share, the table and the update form's pieces.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/quota.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::quota {

std::unique_ptr<cli::Command> Quota();
std::unique_ptr<cli::Command> ListQuotaCommand();
std::unique_ptr<cli::Command> ViewQuotaCommand();
std::unique_ptr<cli::Command> UpdateQuotaCommand();

struct ListQuotaFlags {
  int64_t page_size = 0;
  int64_t page = 0;
  std::string sort;
  std::string reference;
  std::string reference_id;
};

// The quota to work on: by the quota id argument, else by the project name, else by the project
// id, else picked from a list.
Result<sdk::models::Quota> GetQuotaFromUser(CommandEnv& ctx, const std::vector<std::string>& args,
                                            const ListQuotaFlags& flags);

// --project-name and --project-id of view and update.
void AddProjectFlags(cli::Command& cmd, ListQuotaFlags& flags);

// The table: ID, project name, owner name, storage used of the limit, creation time.
inline constexpr char kRefNotExpected[] = "Error: Ref is not of expected type";

// "<used> of <limit>": the limit "Unlimited" for -1, the usage "0 MiB" for 0, otherwise storage
// texts ("1.50 MiB", "10.0 GiB"). A missing "storage" entry counts as 0.
std::string StorageCell(const sdk::models::Quota& quota);

// The row of a quota; nothing when its reference is not an object.
std::optional<tui::tablelist::Row> QuotaRow(
    const sdk::models::Quota& quota, std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// The columns of the quota table.
std::vector<tui::tablelist::Column> ListQuotaColumns();

// Draws the table once, a row per quota in order; for a quota without an object reference the
// line "Error: Ref is not of expected type" is printed instead of its row.
Status ListQuotas(IOStreams& io, const std::vector<sdk::models::Quota>& quotas);

// The update form: a storage unit and a whole number of it.
// What the form starts with for a hard storage amount: the storage text ("10.0 GiB") and, when
// its unit is one the form offers, that unit and the number as written ("10.0").
struct StoragePreset {
  std::string current;
  std::string unit;
  std::string number;
};
StoragePreset PresetStorage(int64_t hard_storage);

// The limit field's check; a whole decimal number that fits 64 bits.
Status ValidateQuotaLimit(const std::string& text);

// Prints the line "current storage: <text>", then asks for the unit and the limit; returns
// the limit in decimal followed by the unit, such as 50GiB. Without a terminal it fails before
// printing anything; an aborted form is ErrUserAborted.
Result<std::string> UpdateQuotaView(IOStreams& io, const sdk::models::Quota& quota);

// A storage amount as the update sends it: "-1" (no limit) or a size such as 50GiB.
Result<int64_t> QuotaStorageBytes(std::string_view text);

}  // namespace skelda::cmd::quota
