// Webhook policy operations of a project.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/webhook.hpp"

namespace skelda::sdk::client {

// A server answers 409 for a policy name already taken in the project.
inline constexpr Operation kListWebhookPoliciesOfProject{.id = "ListWebhookPoliciesOfProject",
                                                         .method = "GET",
                                                         .path = "/projects/{project_name_or_id}/webhook/policies",
                                                         .success = 200,
                                                         .errors = {400, 401, 403, 404, 500}};
// Uses the same path as the listing and differs by its method. Success is 201 rather than 200, and
// 409 is listed because a new policy can meet a name already taken.
inline constexpr Operation kCreateWebhookPolicyOfProject{.id = "CreateWebhookPolicyOfProject",
                                                         .method = "POST",
                                                         .path = "/projects/{project_name_or_id}/webhook/policies",
                                                         .success = 201,
                                                         .errors = {400, 401, 403, 404, 409, 500}};
// From here on the path has two placeholders, the project and the policy's id, so the three
// operations on a single policy share one pattern. With nothing being named or renamed, 409 is
// absent.
inline constexpr Operation kGetWebhookPolicyOfProject{
    .id = "GetWebhookPolicyOfProject",
    .method = "GET",
    .path = "/projects/{project_name_or_id}/webhook/policies/{webhook_policy_id}",
    .success = 200,
    .errors = {400, 401, 403, 404, 500}};
// Lists 409 like the creation does, since a changed policy can also collide with a name in its
// project.
inline constexpr Operation kUpdateWebhookPolicyOfProject{
    .id = "UpdateWebhookPolicyOfProject",
    .method = "PUT",
    .path = "/projects/{project_name_or_id}/webhook/policies/{webhook_policy_id}",
    .success = 200,
    .errors = {400, 401, 403, 404, 409, 500}};
// Success is 200, the same status as for reading and updating, not 204. The error list equals that
// of the read operation.
inline constexpr Operation kDeleteWebhookPolicyOfProject{
    .id = "DeleteWebhookPolicyOfProject",
    .method = "DELETE",
    .path = "/projects/{project_name_or_id}/webhook/policies/{webhook_policy_id}",
    .success = 200,
    .errors = {400, 401, 403, 404, 500}};

// One listing request without paging parameters (the server's default page).
Result<ListResponse<models::WebhookPolicy>> ListWebhookPolicies(const SkeldaAPI& api, const std::string& project,
                                                                const Context& ctx = {});
// Every policy of the project: all pages of 100.
Result<std::vector<models::WebhookPolicy>> ListAllWebhookPolicies(const SkeldaAPI& api, const std::string& project,
                                                                  const Context& ctx = {});
// The first policy of the project named exactly `name`, walking every page.
Result<std::optional<models::WebhookPolicy>> FindWebhookPolicyByName(const SkeldaAPI& api, const std::string& project,
                                                                     const std::string& name, const Context& ctx = {});
// Returns a CreatedResponse instead of the policy itself; to look a policy up by its name
// afterwards, use FindWebhookPolicyByName.
Result<CreatedResponse> CreateWebhookPolicy(const SkeldaAPI& api, const std::string& project,
                                            const models::WebhookPolicy& policy, const Context& ctx = {});
// The project is read as a name (X-Is-Resource-Name: true).
Result<Response<models::WebhookPolicy>> GetWebhookPolicy(const SkeldaAPI& api, const std::string& project, int64_t id,
                                                         const Context& ctx = {});
// The policy to change is chosen by the id argument, while the policy object carries the new
// content. A caller that knows just the name can get the policy through FindWebhookPolicyByName
// first.
Result<EmptyResponse> UpdateWebhookPolicy(const SkeldaAPI& api, const std::string& project, int64_t id,
                                          const models::WebhookPolicy& policy, const Context& ctx = {});
// Takes the numeric id, not the name, together with the project. Success carries no model, so the
// Result mainly tells whether the call worked.
Result<EmptyResponse> DeleteWebhookPolicy(const SkeldaAPI& api, const std::string& project, int64_t id,
                                          const Context& ctx = {});

}  // namespace skelda::sdk::client
