// The webhook selection list.
#include "views/webhook/select/select.hpp"

#include <string>

#include "views/base/selection/result.hpp"

namespace skelda::views::webhook {

// Runs the list on policy names, then searches the policies for the chosen name to return a copy
// of the whole policy.
Result<sdk::models::WebhookPolicy> WebhookList(IOStreams& io, const std::vector<sdk::models::WebhookPolicy>& policies) {
  std::vector<std::string> labels;
  labels.reserve(policies.size());
  for (const auto& p : policies) labels.push_back(p.Name);
  auto chosen = base::selection::RunReturnedResult(io, labels, "Webhook", kNoWebhookSelected);
  if (!chosen) return chosen.error();
  // With duplicate names, the first policy in input order is returned.
  for (const auto& p : policies)
    if (p.Name == *chosen) return p;
  // Reached only when the returned label equals no policy name.
  return Error(base::selection::kUnexpectedResult);
}

}  // namespace skelda::views::webhook
