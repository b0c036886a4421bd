// Immutable tag rule models: a rule with its repository and tag selectors.
// Immutable tag rule operations of a project: create, list, switch on or off, delete.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// Decoration "repoMatches"/"repoExcludes" (repositories) or "matches"/"excludes" (tags); the
// pattern is a comma-separated list of names or wildcard patterns.
struct ImmutableSelector {
  std::string Decoration;
  std::string Extras;
  std::string Kind;
  std::string Pattern;
  SKELDA_MODEL(ImmutableSelector,
               SKELDA_FIELD(Decoration, "decoration", kOmitEmpty),
               SKELDA_FIELD(Extras, "extras", kOmitEmpty),
               SKELDA_FIELD(Kind, "kind", kOmitEmpty),
               SKELDA_FIELD(Pattern, "pattern", kOmitEmpty))
};

struct ImmutableRule {
  std::string Action;
  bool Disabled = false;
  int64_t ID = 0;
  std::map<std::string, RawJson> Params;
  int64_t Priority = 0;
  std::map<std::string, std::vector<ImmutableSelector>> ScopeSelectors;  // "repository" → selectors
  List<ImmutableSelector> TagSelectors;
  std::string Template;
  SKELDA_MODEL(ImmutableRule,
               SKELDA_FIELD(Action, "action", kOmitEmpty),
               SKELDA_FIELD(Disabled, "disabled", kOmitEmpty),
               SKELDA_FIELD(ID, "id", kOmitEmpty),
               SKELDA_FIELD(Params, "params", kOmitEmpty),
               SKELDA_FIELD(Priority, "priority", kOmitEmpty),
               SKELDA_FIELD(ScopeSelectors, "scope_selectors", kOmitEmpty),
               SKELDA_FIELD(TagSelectors, "tag_selectors"),
               SKELDA_FIELD(Template, "template", kOmitEmpty))
};

// The body that switches a rule on or off: `disabled` is always sent, false included (the rule
// model leaves a false value out, which the server reads as "unchanged"); the selectors and
// everything else of the rule stay as they are.
struct ImmutableRuleSwitch {
  bool Disabled = false;
  SKELDA_MODEL(ImmutableRuleSwitch, SKELDA_FIELD(Disabled, "disabled"))
};

}  // namespace skelda::sdk::models

namespace skelda::sdk::client {

inline constexpr Operation kCreateImmuRule{.id = "CreateImmuRule",
                                           .method = "POST",
                                           .path = "/projects/{project_name_or_id}/immutabletagrules",
                                           .success = 201,
                                           .errors = {400, 401, 403, 404, 500}};
inline constexpr Operation kListImmuRules{.id = "ListImmuRules",
                                          .method = "GET",
                                          .path = "/projects/{project_name_or_id}/immutabletagrules",
                                          .success = 200,
                                          .errors = {400, 401, 403, 500}};
inline constexpr Operation kDeleteImmuRule{
    .id = "DeleteImmuRule",
    .method = "DELETE",
    .path = "/projects/{project_name_or_id}/immutabletagrules/{immutable_rule_id}",
    .success = 200,
    .errors = {400, 401, 403, 500}};

inline constexpr Operation kUpdateImmuRule{
    .id = "UpdateImmuRule",
    .method = "PUT",
    .path = "/projects/{project_name_or_id}/immutabletagrules/{immutable_rule_id}",
    .success = 200,
    .errors = {400, 401, 403, 404, 500}};

// Paging of the rule listing; nothing is sent unless given.
struct ListImmuRulesParams {
  std::optional<int64_t> Page;
  std::optional<int64_t> PageSize;
};

// `project` is the project name in every call (sent with X-Is-Resource-Name: true).
Result<CreatedResponse> CreateImmuRule(const SkeldaAPI& api, const std::string& project,
                                       const models::ImmutableRule& rule, const CallOptions& ctx = {});
Result<ListResponse<models::ImmutableRule>> ListImmuRules(const SkeldaAPI& api, const std::string& project,
                                                          const ListImmuRulesParams& params = {},
                                                          const CallOptions& ctx = {});
// Every rule of the project.
Result<std::vector<models::ImmutableRule>> ListAllImmuRules(const SkeldaAPI& api, const std::string& project,
                                                            const CallOptions& ctx = {});
// Switches the rule on (`disabled` false) or off, leaving the rest of it as it is.
Result<EmptyResponse> SwitchImmuRule(const SkeldaAPI& api, const std::string& project, int64_t rule_id,
                                     bool disabled, const CallOptions& ctx = {});
Result<EmptyResponse> DeleteImmuRule(const SkeldaAPI& api, const std::string& project, int64_t rule_id,
                                     const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
