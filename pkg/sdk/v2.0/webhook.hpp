// The webhook policies of a project: the models (a policy and its notify targets) and the operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

struct WebhookTargetObject {
  std::string Address;        // the endpoint URL
  std::string AuthHeader;     // sent as the Authorization header to the endpoint
  std::string PayloadFormat;  // "Default", "CloudEvents"
  bool SkipCertVerify = false;
  std::string Type;  // the notify type: "http", "slack"
  SKELDA_MODEL(WebhookTargetObject, SKELDA_FIELD(Address, "address", kOmitEmpty),
               SKELDA_FIELD(AuthHeader, "auth_header", kOmitEmpty),
               SKELDA_FIELD(PayloadFormat, "payload_format", kOmitEmpty),
               SKELDA_FIELD(SkipCertVerify, "skip_cert_verify", kOmitEmpty), SKELDA_FIELD(Type, "type", kOmitEmpty))
};

// The date-times are always written (the zero time in requests).
struct WebhookPolicy {
  DateTime CreationTime;
  std::string Creator;
  std::string Description;
  bool Enabled = false;
  List<std::string> EventTypes;  // absent: null
  int64_t ID = 0;
  std::string Name;
  int64_t ProjectID = 0;
  List<WebhookTargetObject> Targets;  // absent: null
  DateTime UpdateTime;
  SKELDA_MODEL(WebhookPolicy, SKELDA_FIELD(CreationTime, "creation_time"), SKELDA_FIELD(Creator, "creator", kOmitEmpty),
               SKELDA_FIELD(Description, "description", kOmitEmpty), SKELDA_FIELD(Enabled, "enabled"),
               SKELDA_FIELD(EventTypes, "event_types"), SKELDA_FIELD(ID, "id", kOmitEmpty),
               SKELDA_FIELD(Name, "name", kOmitEmpty), SKELDA_FIELD(ProjectID, "project_id", kOmitEmpty),
               SKELDA_FIELD(Targets, "targets"), SKELDA_FIELD(UpdateTime, "update_time"))
};

// The policy a webhook create or edit sends, from the webhook commands and from a configuration
// document alike: the values as given (no defaults of its own) and exactly one target.
inline WebhookPolicy OneTargetPolicy(std::string name, std::string description, bool enabled,
                                     std::vector<std::string> event_types, WebhookTargetObject target) {
  WebhookPolicy p;
  p.Name = std::move(name);
  p.Description = std::move(description);
  p.Enabled = enabled;
  p.EventTypes = std::move(event_types);
  p.Targets = std::vector<WebhookTargetObject>{std::move(target)};
  return p;
}

}  // namespace skelda::sdk::models

namespace skelda::sdk::client {

// A server answers 409 for a policy name already taken in the project.
inline constexpr Operation kListWebhookPoliciesOfProject{.id = "ListWebhookPoliciesOfProject",
                                                         .method = "GET",
                                                         .path = "/projects/{project_name_or_id}/webhook/policies",
                                                         .success = 200,
                                                         .errors = {400, 401, 403, 404, 500}};
inline constexpr Operation kCreateWebhookPolicyOfProject{.id = "CreateWebhookPolicyOfProject",
                                                         .method = "POST",
                                                         .path = "/projects/{project_name_or_id}/webhook/policies",
                                                         .success = 201,
                                                         .errors = {400, 401, 403, 404, 409, 500}};
inline constexpr Operation kGetWebhookPolicyOfProject{
    .id = "GetWebhookPolicyOfProject",
    .method = "GET",
    .path = "/projects/{project_name_or_id}/webhook/policies/{webhook_policy_id}",
    .success = 200,
    .errors = {400, 401, 403, 404, 500}};
inline constexpr Operation kUpdateWebhookPolicyOfProject{
    .id = "UpdateWebhookPolicyOfProject",
    .method = "PUT",
    .path = "/projects/{project_name_or_id}/webhook/policies/{webhook_policy_id}",
    .success = 200,
    .errors = {400, 401, 403, 404, 409, 500}};
inline constexpr Operation kDeleteWebhookPolicyOfProject{
    .id = "DeleteWebhookPolicyOfProject",
    .method = "DELETE",
    .path = "/projects/{project_name_or_id}/webhook/policies/{webhook_policy_id}",
    .success = 200,
    .errors = {400, 401, 403, 404, 500}};

// `project` is the project name in every call (sent with X-Is-Resource-Name: true).
// One listing request without paging parameters (the server's default page).
Result<ListResponse<models::WebhookPolicy>> ListWebhookPolicies(const SkeldaAPI& api, const std::string& project,
                                                                const CallOptions& ctx = {});
// Every policy of the project: all pages of 100.
Result<std::vector<models::WebhookPolicy>> ListAllWebhookPolicies(const SkeldaAPI& api, const std::string& project,
                                                                  const CallOptions& ctx = {});
// The first policy of the project named exactly `name`, walking every page.
Result<std::optional<models::WebhookPolicy>> FindWebhookPolicyByName(const SkeldaAPI& api, const std::string& project,
                                                                     const std::string& name, const CallOptions& ctx = {});
Result<CreatedResponse> CreateWebhookPolicy(const SkeldaAPI& api, const std::string& project,
                                            const models::WebhookPolicy& policy, const CallOptions& ctx = {});
Result<Response<models::WebhookPolicy>> GetWebhookPolicy(const SkeldaAPI& api, const std::string& project, int64_t id,
                                                         const CallOptions& ctx = {});
Result<EmptyResponse> UpdateWebhookPolicy(const SkeldaAPI& api, const std::string& project, int64_t id,
                                          const models::WebhookPolicy& policy, const CallOptions& ctx = {});
Result<EmptyResponse> DeleteWebhookPolicy(const SkeldaAPI& api, const std::string& project, int64_t id,
                                          const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
