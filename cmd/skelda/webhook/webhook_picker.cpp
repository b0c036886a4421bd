// The webhook picker.
#include "cmd/skelda/webhook/webhook_picker.hpp"

#include "cmd/skelda/webhook/webhook_calls.hpp"
#include "cmd/skelda/webhook/picker_view.hpp"

namespace skelda::cmd::webhook {

// Lets the user choose a policy in fixed steps: check for a terminal, fetch every policy, refuse
// an empty listing, then show the names and translate the errors of the selection.
Result<sdk::models::WebhookPolicy> GetWebhookFromUser(const cmd::CommandContext& ctx, const std::string& project) {
  SKELDA_TRY(ctx.io.NeedTerminal("the webhook", "pass the webhook name as an argument or --webhook-id"));
  auto policies = cmd::webhook::ListAllWebhooks(ctx.client, project);
  if (!policies) return policies.error();
  if (policies->empty()) return Error(kNoWebhooksFound, ErrorKind::kNotFound);
  auto chosen = cmd::webhook::WebhookList(ctx.io, *policies);
  if (chosen) return chosen;
  // Leaving the list gets its own text but keeps the kAborted kind, so callers can still tell it
  // from a failure.
  if (chosen.error().Is(ErrorKind::kAborted)) return Error(kUserAbortedWebhookSelection, ErrorKind::kAborted);
  return Error::Wrap("error during webhook selection", chosen.error());
}

}  // namespace skelda::cmd::webhook
