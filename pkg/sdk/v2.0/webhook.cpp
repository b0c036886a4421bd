// The webhook policy operations of a project, and the JSON codecs of its models, compiled once here.
#include "sdk/v2.0/webhook.hpp"

#include "sdk/v2.0/client/paging.hpp"
#include "sdk/v2.0/models/codec.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
// Manages the webhook policies of one project. Operations on the collection put just the project
// into the path, while those on a single policy build both path values through Policy(). The list,
// the full walk and the name search share one Operation and differ in the helper that runs it.
SKELDA_CODEC(WebhookTargetObject)
SKELDA_CODEC(WebhookPolicy)

namespace skelda::sdk::client {

namespace {
// Fills both placeholders of the single-policy paths; the keys must match the names in braces
// there. Project "demo" and id 5 give /projects/demo/webhook/policies/5.
Params Policy(const std::string& project, int64_t id) {
  return Params().Path("project_name_or_id", project).Path("webhook_policy_id", id);
}
}  // namespace

Result<ListResponse<models::WebhookPolicy>> ListWebhookPolicies(const SkeldaAPI& api, const std::string& project,
                                                                const CallOptions& ctx) {
  return Call<ListResponse<models::WebhookPolicy>>(api, kListWebhookPoliciesOfProject,
                                                   Params().Path("project_name_or_id", project), ctx);
}

Result<std::vector<models::WebhookPolicy>> ListAllWebhookPolicies(const SkeldaAPI& api, const std::string& project,
                                                                  const CallOptions& ctx) {
  return ListAll<models::WebhookPolicy>(api, kListWebhookPoliciesOfProject,
                                        Params().Path("project_name_or_id", project), ctx);
}

Result<std::optional<models::WebhookPolicy>> FindWebhookPolicyByName(const SkeldaAPI& api, const std::string& project,
                                                                     const std::string& name, const CallOptions& ctx) {
  return FindFirst<models::WebhookPolicy>(
      api, kListWebhookPoliciesOfProject, Params().Path("project_name_or_id", project),
      [&](const models::WebhookPolicy& p) { return p.Name == name; }, ctx);
}

Result<CreatedResponse> CreateWebhookPolicy(const SkeldaAPI& api, const std::string& project,
                                            const models::WebhookPolicy& policy, const CallOptions& ctx) {
  return Call<CreatedResponse>(api, kCreateWebhookPolicyOfProject,
                               Params().Path("project_name_or_id", project).Body(policy), ctx);
}

Result<Response<models::WebhookPolicy>> GetWebhookPolicy(const SkeldaAPI& api, const std::string& project, int64_t id,
                                                         const CallOptions& ctx) {
  return Call<Response<models::WebhookPolicy>>(api, kGetWebhookPolicyOfProject, Policy(project, id), ctx);
}

Result<EmptyResponse> UpdateWebhookPolicy(const SkeldaAPI& api, const std::string& project, int64_t id,
                                          const models::WebhookPolicy& policy, const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kUpdateWebhookPolicyOfProject, Policy(project, id).Body(policy), ctx);
}

Result<EmptyResponse> DeleteWebhookPolicy(const SkeldaAPI& api, const std::string& project, int64_t id,
                                          const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kDeleteWebhookPolicyOfProject, Policy(project, id), ctx);
}

}  // namespace skelda::sdk::client
