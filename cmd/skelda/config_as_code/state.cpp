// Reading a server's settings with the sdk operations, and their document form.
#include "cmd/skelda/config_as_code/state.hpp"

#include <algorithm>

#include "sdk/v2.0/immutable.hpp"
#include "sdk/v2.0/label.hpp"
#include "sdk/v2.0/project.hpp"
#include "sdk/v2.0/project_metadata.hpp"
#include "sdk/v2.0/quota.hpp"
#include "sdk/v2.0/cve_allowlist.hpp"
#include "sdk/v2.0/webhook.hpp"
#include "cmd/skelda/run/errors.hpp"

namespace skelda::cmd::config_as_code {

namespace client = sdk::client;
namespace models = sdk::models;

namespace {

// Reads the four parts of a project one after another and stops at the first failure with a
// message naming the part and the project, so a returned state is never partly read.
Result<ProjectState> ReadProject(const client::SkeldaAPI& api, const models::Project& project) {
  ProjectState s;
  s.project = project;
  const std::string& name = project.Name;
  auto metadata = client::ListProjectMetadatas(api, name, true);
  if (!metadata) return cmd::WrapServerMsg("failed to read the configuration of project " + name, metadata.error());
  s.metadata = metadata->Payload;
  // The quota is found through the project's numeric ID, sent as text, and not through its name.
  auto quotas = client::ListAllQuotas(api, {.Reference = "project", .ReferenceID = std::to_string(project.ProjectID)});
  if (!quotas) return cmd::WrapServerMsg("failed to read the quota of project " + name, quotas.error());
  // Takes the first match. With no match the quota stays unset, which ProjectDocument shows as a
  // limit of -1.
  if (!quotas->empty()) s.quota = quotas->front();
  auto rules = client::ListAllImmuRules(api, name);
  if (!rules) return cmd::WrapServerMsg("failed to read the immutable rules of project " + name, rules.error());
  s.rules = *rules;
  auto hooks = client::ListAllWebhookPolicies(api, name);
  if (!hooks) return cmd::WrapServerMsg("failed to read the webhooks of project " + name, hooks.error());
  s.webhooks = *hooks;
  return s;
}

// Accepts both the tag and the repository wording that RuleModel writes. A decoration other than
// the two excluding ones is read as "matches".
Selector SelectorOf(const models::ImmutableSelector& s) {
  const bool excludes = s.Decoration == "excludes" || s.Decoration == "repoExcludes";
  return Selector{excludes, s.Pattern};
}

}  // namespace

// Labels and the allowlist are read only when the scope asks for them and otherwise stay unset,
// which MakePlan takes as "do not compare". Any failed read ends the whole operation, so callers
// get a full state or an error.
Result<ServerState> ReadServer(const client::SkeldaAPI& api, const ReadScope& scope) {
  ServerState state;
  if (scope.labels) {
    // Restricted to the scope Planner gives the labels it creates; labels of other scopes never
    // enter a comparison or a prune.
    auto labels = client::ListAllLabels(api, {.Scope = "g"});
    if (!labels) return cmd::WrapServerMsg("failed to list labels", labels.error());
    state.labels = *labels;
  }
  if (scope.allowlist) {
    auto allowlist = client::GetSystemCVEAllowlist(api);
    if (!allowlist) return cmd::WrapServerMsg("failed to read the CVE allowlist", allowlist.error());
    state.allowlist = allowlist->Payload;
  }
  std::vector<models::Project> projects;
  if (!scope.projects) {
    auto listed = client::ListAllProjectPages(api, {});
    if (!listed) return cmd::WrapServerMsg("failed to list projects", listed.error());
    projects = *listed;
  } else {
    // Named projects are fetched one by one in the order given, so a name listed twice is read
    // twice.
    for (const auto& name : *scope.projects) {
      auto got = client::GetProject(api, name, true);
      if (got) {
        projects.push_back(got->Payload);
        continue;
      }
      // A missing project is passed over unless the scope forbids it; MakePlan then finds no state
      // for it and plans its creation. Failures of other kinds are errors in both cases.
      if (got.error().Is(ErrorKind::kNotFound) && !scope.missing_projects_fail) continue;
      if (got.error().Is(ErrorKind::kNotFound)) return Error("project " + name + " not found", ErrorKind::kNotFound);
      return cmd::WrapServerMsg("failed to get project " + name, got.error());
    }
  }
  // Runs after the project list is complete, so a missing name that counts as an error is reported
  // before any project's settings are read.
  for (const auto& p : projects) {
    auto s = ReadProject(api, p);
    if (!s) return s.error();
    state.projects.push_back(std::move(*s));
  }
  return state;
}

// The reverse of RuleModel, taking the first repository selector and the first tag selector. A
// rule without one of them keeps the default Selector for that part. Rules compares the result
// with the document to find the matching rule.
RuleSpec RuleDocument(const models::ImmutableRule& rule) {
  RuleSpec r;
  auto repos = rule.ScopeSelectors.find("repository");
  if (repos != rule.ScopeSelectors.end() && !repos->second.empty()) r.repositories = SelectorOf(repos->second.front());
  if (!rule.TagSelectors.empty()) r.tags = SelectorOf(rule.TagSelectors.front());
  r.disabled = rule.Disabled;
  return r;
}

// The settings of the first target are put beside those of the policy; a policy without targets is
// read as having an empty one. Each optional field is set, and Webhooks relies on that when it
// dereferences them.
WebhookSpec WebhookDocument(const models::WebhookPolicy& policy) {
  WebhookSpec w;
  w.name = policy.Name;
  w.description = policy.Description;
  w.enabled = policy.Enabled;
  w.event_types = policy.EventTypes;
  const models::WebhookTargetObject target =
      policy.Targets.empty() ? models::WebhookTargetObject{} : policy.Targets.front();
  // An empty type is read as "http", the default NewPolicy writes, so a document that says "http"
  // shows no difference.
  w.notify_type = target.Type.empty() ? "http" : target.Type;
  w.endpoint = target.Address;
  // A target without a payload format gets the server's default one.
  w.payload_format = target.PayloadFormat.empty() ? "Default" : target.PayloadFormat;
  w.skip_cert_verify = target.SkipCertVerify;
  w.auth_header = target.AuthHeader;
  return w;
}

ProjectSpec ProjectDocument(const ProjectState& s) {
  ProjectSpec p;
  p.name = s.project.Name;
  auto pub = s.metadata.find("public");
  // Public only if the metadata says exactly "true"; a missing key or another text counts as not
  // public.
  p.is_public = pub != s.metadata.end() && pub->second == "true";
  // Stays at -1 when there is no quota or the quota has no "storage" entry, so the limit always
  // has a value.
  p.storage_limit = -1;
  if (s.quota) {
    auto hard = s.quota->Hard.find("storage");
    if (hard != s.quota->Hard.end()) p.storage_limit = hard->second;
  }
  p.config.emplace();
  for (const auto& [key, value] : s.metadata) {
    const auto& keys = ConfigKeys();
    // Keeps only the keys a document may hold, in the order the metadata map gives them. Others
    // the server returns, such as ones managed elsewhere, do not appear under config.
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) p.config->emplace_back(key, value);
  }
  // Set before the loop so that a project without rules has an empty list and not a missing
  // section; webhooks below are handled the same way.
  p.immutable_rules.emplace();
  for (const auto& r : s.rules) p.immutable_rules->push_back(RuleDocument(r));
  p.webhooks.emplace();
  for (const auto& w : s.webhooks) p.webhooks->push_back(WebhookDocument(w));
  return p;
}

Document StateDocument(const ServerState& state) {
  Document doc;
  if (state.labels) {
    doc.labels.emplace();
    for (const auto& l : *state.labels)
      doc.labels->push_back(LabelSpec{.name = l.Name, .color = l.Color, .description = l.Description});
  }
  if (state.allowlist) {
    AllowlistSpec a;
    const auto& e = state.allowlist->ExpiresAt;
    // A stored 0 becomes an explicit null date, the same reading Planner's Allowlist uses. The key
    // itself is still set, as the outer optional holds a value.
    a.expires_at = (e && *e != 0) ? std::optional<int64_t>(*e) : std::nullopt;
    a.items.emplace();
    for (const auto& item : state.allowlist->Items) a.items->push_back(item.CveID);
    doc.cve_allowlist = a;
  }
  doc.projects.emplace();
  for (const auto& p : state.projects) doc.projects->push_back(ProjectDocument(p));
  return doc;
}

}  // namespace skelda::cmd::config_as_code
