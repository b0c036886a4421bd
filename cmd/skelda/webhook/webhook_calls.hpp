// Webhook wrappers: list, create, update, delete and get the policies of a project, and the id of
// a named policy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cmd/skelda/run/api_client.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/webhook.hpp"

namespace skelda::cmd::webhook {

using ListWebhookPoliciesOfProjectOK = sdk::client::ListResponse<sdk::models::WebhookPolicy>;

// One listing request without paging, query or sort parameters.
Result<ListWebhookPoliciesOfProjectOK> ListWebhooks(const Client& client, const std::string& project);
// Every policy of the project (pages of 100 until a short page).
Result<std::vector<sdk::models::WebhookPolicy>> ListAllWebhooks(const Client& client, const std::string& project);
Status CreateWebhook(const Client& client, const std::string& project, const sdk::models::WebhookPolicy& policy);
// Replaces the stored policy.
Status UpdateWebhook(const Client& client, const std::string& project, int64_t id,
                     const sdk::models::WebhookPolicy& policy);
Status DeleteWebhook(const Client& client, const std::string& project, int64_t id);
// The id of the first policy named exactly `name` (every page searched); "webhook with name `%s`
// not found" (kNotFound) when none is.
Result<int64_t> GetWebhookID(const Client& client, const std::string& project, const std::string& name);
Result<sdk::models::WebhookPolicy> GetWebhook(const Client& client, const std::string& project, int64_t id);

}  // namespace skelda::cmd::webhook
