// The webhook selection list: one item per policy name; returns the chosen policy.
#pragma once

#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/webhook.hpp"

namespace skelda::cmd::webhook {

inline constexpr char kNoWebhookSelected[] = "no webhook selected";

// The first policy with the chosen name. The selection view's ErrUserAborted when the user leaves
// the list, "no webhook selected" for no choice, "error running selection program: ..." when it
// cannot run.
Result<sdk::models::WebhookPolicy> WebhookList(IOStreams& io, const std::vector<sdk::models::WebhookPolicy>& policies);

}  // namespace skelda::cmd::webhook
