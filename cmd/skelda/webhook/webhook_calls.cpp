// Webhook wrappers.
#include "cmd/skelda/webhook/webhook_calls.hpp"

#include "core/log.hpp"
#include "sdk/v2.0/webhook.hpp"
#include "cmd/skelda/run/client.hpp"

namespace skelda::cmd::webhook {

namespace client = sdk::client;
namespace models = sdk::models;

// Wraps the SDK's webhook calls for callers that hold a Client. Each function first asks
// client.Use() for a request context and an API handle, returns its error unchanged if that fails,
// and then makes one SDK call with both. Functions that read return data from the response, while
// create, update and delete reduce success to Ok().
Result<ListWebhookPoliciesOfProjectOK> ListWebhooks(const Client& client, const std::string& project) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  // These names refer into `cc`, so `cc` has to stay alive until the SDK call is done.
  auto& [ctx, api] = *cc;
  return client::ListWebhookPolicies(*api, project, ctx);
}

// Gives the bare policies, where ListWebhooks gives the whole response of its request.
Result<std::vector<models::WebhookPolicy>> ListAllWebhooks(const Client& client, const std::string& project) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::ListAllWebhookPolicies(*api, project, ctx);
}

Status CreateWebhook(const Client& client, const std::string& project, const models::WebhookPolicy& policy) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto created = client::CreateWebhookPolicy(*api, project, policy, ctx);
  // The SDK's success value is dropped here; a caller that needs the new policy's ID can look it
  // up with GetWebhookID.
  if (!created) return created.error();
  return Ok();
}

Status UpdateWebhook(const Client& client, const std::string& project, int64_t id,
                     const models::WebhookPolicy& policy) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto updated = client::UpdateWebhookPolicy(*api, project, id, policy, ctx);
  if (!updated) return updated.error();
  return Ok();
}

Status DeleteWebhook(const Client& client, const std::string& project, int64_t id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto deleted = client::DeleteWebhookPolicy(*api, project, id, ctx);
  if (!deleted) return deleted.error();
  return Ok();
}

Result<int64_t> GetWebhookID(const Client& client, const std::string& project, const std::string& name) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto found = client::FindWebhookPolicyByName(*api, project, name, ctx);
  if (!found) return found.error();
  // A search that ran but found nothing becomes an error only here, with a kind that sets it apart
  // from a failed request.
  if (!*found) return Error("webhook with name `" + name + "` not found", ErrorKind::kNotFound);
  return (*found)->ID;
}

Result<models::WebhookPolicy> GetWebhook(const Client& client, const std::string& project, int64_t id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto got = client::GetWebhookPolicy(*api, project, id, ctx);
  if (!got) return got.error();
  // Moves the policy out of the local response; without std::move, returning a member would copy
  // it.
  return std::move(got->Payload);
}

}  // namespace skelda::cmd::webhook
