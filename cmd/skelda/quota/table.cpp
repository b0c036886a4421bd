// The quota table.
#include "cmd/skelda/quota/quota.hpp"

#include "encode/format.hpp"

namespace skelda::cmd::quota {

namespace tablelist = tui::tablelist;
namespace models = sdk::models;

namespace {
// Builds the quota table from the quotas given. ListQuotas asks QuotaRow for each row, QuotaRow
// asks StorageCell for the storage text, and both amounts there come from this lookup, which
// counts a missing entry as 0.
int64_t Storage(const models::ResourceList& list) {
  auto it = list.find("storage");
  return it == list.end() ? 0 : it->second;
}
}  // namespace

// The order here must stay the same as that of the cells in QuotaRow.
std::vector<tablelist::Column> ListQuotaColumns() {
  return {{"ID", 4}, {"Project Name", 16}, {"Owner Name", 16}, {"Storage", 20}, {"Creation Time", 16}};
}

std::string StorageCell(const models::Quota& quota) {
  const int64_t hard = Storage(quota.Hard), used = Storage(quota.Used);
  const std::string limit = hard == -1 ? "Unlimited" : encode::BytesToStorageString(hard);
  const std::string usage = used == 0 ? "0 MiB" : encode::BytesToStorageString(used);
  return usage + " of " + limit;
}

std::optional<tablelist::Row> QuotaRow(const models::Quota& quota, std::chrono::system_clock::time_point now) {
  auto ref = models::ReadQuotaRef(quota);
  if (!ref) return std::nullopt;
  auto created = encode::FormatCreatedTime(quota.CreationTime.String(), now);
  return tablelist::Row{std::to_string(quota.ID), ref->Name, ref->OwnerName, StorageCell(quota),
                        created ? *created : ""};
}

Status ListQuotas(IOStreams& io, const std::vector<models::Quota>& quotas) {
  std::vector<tablelist::Row> rows;
  rows.reserve(quotas.size());
  for (const auto& q : quotas) {
    // The message is written while rows are still being collected, so it comes out ahead of the
    // table.
    if (auto row = QuotaRow(q))
      rows.push_back(std::move(*row));
    else
      *io.out << kRefNotExpected << "\n";
  }
  return tablelist::ListTable(io, ListQuotaColumns(), std::move(rows));
}

}  // namespace skelda::cmd::quota
