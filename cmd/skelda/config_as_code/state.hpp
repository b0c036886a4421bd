// What a server has of the settings a document manages: read with the sdk operations, and seen as
// a document (the form export writes and apply compares with).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cmd/skelda/config_as_code/document.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/cve_allowlist.hpp"
#include "sdk/v2.0/immutable.hpp"
#include "sdk/v2.0/label.hpp"
#include "sdk/v2.0/project.hpp"
#include "sdk/v2.0/project_metadata.hpp"
#include "sdk/v2.0/quota.hpp"
#include "sdk/v2.0/webhook.hpp"

namespace skelda::cmd::config_as_code {

struct ProjectState {
  sdk::models::Project project;
  sdk::models::ProjectMetadatas metadata;
  std::optional<sdk::models::Quota> quota;
  std::vector<sdk::models::ImmutableRule> rules;
  std::vector<sdk::models::WebhookPolicy> webhooks;
};

struct ServerState {
  std::optional<std::vector<sdk::models::Label>> labels;  // global labels, when read
  std::optional<sdk::models::CVEAllowlist> allowlist;     // when read
  std::vector<ProjectState> projects;                     // in the server's order
};

struct ReadScope {
  bool labels = false;
  bool allowlist = false;
  std::optional<std::vector<std::string>> projects;  // nullopt: every project
  bool missing_projects_fail = false;                // a named project that does not exist is an error
};

Result<ServerState> ReadServer(const sdk::client::SkeldaAPI& api, const ReadScope& scope);

// The state as a document, every key written. Auth headers are kept (for comparison); the
// writers leave them out.
Document StateDocument(const ServerState& state);
ProjectSpec ProjectDocument(const ProjectState& state);
WebhookSpec WebhookDocument(const sdk::models::WebhookPolicy& policy);
RuleSpec RuleDocument(const sdk::models::ImmutableRule& rule);

}  // namespace skelda::cmd::config_as_code
