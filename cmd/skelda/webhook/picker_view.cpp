// The webhook selection list.
#include "cmd/skelda/webhook/picker_view.hpp"

#include <string>

#include "tui/choice.hpp"

namespace skelda::cmd::webhook {

// Shows the policy names as a selection list and maps the chosen name back to the first policy
// that bears it, since the list returns a text and not a position.
Result<sdk::models::WebhookPolicy> WebhookList(IOStreams& io, const std::vector<sdk::models::WebhookPolicy>& policies) {
  std::vector<std::string> labels;
  labels.reserve(policies.size());
  for (const auto& p : policies) labels.push_back(p.Name);
  auto chosen = tui::selection::RunReturnedResult(io, labels, "Webhook", kNoWebhookSelected);
  if (!chosen) return chosen.error();
  for (const auto& p : policies)
    if (p.Name == *chosen) return p;
  // Reached only when the returned text equals no policy name.
  return Error(tui::selection::kUnexpectedResult);
}

}  // namespace skelda::cmd::webhook
