// The webhook table of a project: ID, name, enabled, endpoint, notify type, payload format, creation time.
#pragma once

#include <chrono>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/webhook.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::webhook {

std::vector<tui::tablelist::Column> ListWebhookColumns();
// The target cells come from the first target; a policy without one shows them empty.
std::vector<tui::tablelist::Row> ListWebhookRows(
    const std::vector<sdk::models::WebhookPolicy>& policies,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

Status ListWebhooks(IOStreams& io, const std::vector<sdk::models::WebhookPolicy>& policies);

}  // namespace skelda::cmd::webhook
