// The label lookup by name, the label picker and the label table.
#include "cmd/skelda/lookup/label.hpp"

#include "cmd/skelda/run/pick.hpp"
#include "encode/format.hpp"

namespace skelda::cmd::lookup {

Result<std::vector<sdk::models::Label>> ListLabelChoices(const CommandEnv& ctx) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
  return sdk::client::ListAllLabels(api, {.Scope = "g"});
}

Result<int64_t> GetLabelIdFromUser(const CommandEnv& ctx, const std::vector<sdk::models::Label>& labels) {
  static constexpr PickWords kWords{.what = "the label",
                                  .pass = "pass the label name as an argument",
                                  .title = "Label",
                                  .none_chosen = kNoLabelSelected};
  return Pick<int64_t>(ctx.io, kWords, [&]() -> Result<PickRecords<int64_t>> {
    return PickRecordsOf<int64_t>(labels, [](const auto& l) { return std::pair{l.Name, l.ID}; });
  });
}

Result<int64_t> GetLabelIdByName(const CommandEnv& ctx, const std::string& name) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
  SKELDA_ASSIGN_OR_RETURN(auto found, sdk::client::FindLabelByName(api, {}, name));
  if (!found) return Error("label " + name + " not found", ErrorKind::kNotFound);
  return found->ID;
}

std::vector<tui::tablelist::Row> ListLabelRows(const std::vector<sdk::models::Label>& labels,
                                               std::chrono::system_clock::time_point now) {
  std::vector<tui::tablelist::Row> rows;
  rows.reserve(labels.size());
  for (const auto& l : labels) {
    auto created = encode::FormatCreatedTime(l.CreationTime.String(), now);
    rows.push_back({std::to_string(l.ID), l.Name, l.Color, l.Description, created ? *created : ""});
  }
  return rows;
}

Status ListLabels(IOStreams& io, const std::vector<sdk::models::Label>& labels) {
  return tui::tablelist::ListTable(
      io, {{"ID", 4}, {"Name", 12}, {"Color", 12}, {"Description", 20}, {"Creation Time", 16}}, ListLabelRows(labels));
}

}  // namespace skelda::cmd::lookup
