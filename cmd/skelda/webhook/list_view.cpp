// The webhook table.
#include "cmd/skelda/webhook/list_view.hpp"

#include "cmd/skelda/run/format.hpp"

namespace skelda::cmd::webhook {

namespace tablelist = tui::tablelist;

// Defines the webhook table: its columns, the conversion of policies to rows, and ListWebhooks,
// which passes both to ListTable. Cells match columns by position alone, so a column added,
// removed or moved needs the same change in ListWebhookRows.
std::vector<tablelist::Column> ListWebhookColumns() {
  return {{"ID", 6},           {"Webhook Name", 20},   {"Enabled", 10},      {"Endpoint URL", 30},
          {"Notify Type", 12}, {"Payload Format", 15}, {"Creation Time", 20}};
}

std::vector<tablelist::Row> ListWebhookRows(const std::vector<sdk::models::WebhookPolicy>& policies,
                                            std::chrono::system_clock::time_point now) {
  std::vector<tablelist::Row> rows;
  rows.reserve(policies.size());
  for (const auto& p : policies) {
    sdk::models::WebhookTargetObject target;
    // Only the first target is shown; further ones don't appear in the table.
    if (!p.Targets.empty()) target = p.Targets.front();
    auto created = cmd::FormatCreatedTime(p.CreationTime.String(), now);
    rows.push_back({std::to_string(p.ID), p.Name, p.Enabled ? "True" : "False", target.Address, target.Type,
                    target.PayloadFormat.empty() ? "--" : target.PayloadFormat, created ? *created : ""});
  }
  return rows;
}

Status ListWebhooks(IOStreams& io, const std::vector<sdk::models::WebhookPolicy>& policies) {
  // `now` is left at its default, so creation times are formatted against the moment of the call.
  return tablelist::ListTable(io, ListWebhookColumns(), ListWebhookRows(policies));
}

}  // namespace skelda::cmd::webhook
