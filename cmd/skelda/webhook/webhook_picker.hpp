// The webhook picker: lists a project's webhook policies and lets the user choose one by name.
#pragma once

#include <string>

#include "core/result.hpp"
#include "sdk/v2.0/webhook.hpp"
#include "cmd/skelda/run/context.hpp"

namespace skelda::cmd::webhook {

inline constexpr char kNoWebhooksFound[] = "no webhooks found";
inline constexpr char kUserAbortedWebhookSelection[] = "user aborted webhook selection";

// The chosen policy. Without a terminal it fails before any request. A failed listing is returned
// unchanged; no policies is "no webhooks found"; leaving the list is "user aborted webhook
// selection"; other selection failures are "error during webhook selection: <cause>".
Result<sdk::models::WebhookPolicy> GetWebhookFromUser(const cmd::CommandContext& ctx, const std::string& project);

}  // namespace skelda::cmd::webhook
