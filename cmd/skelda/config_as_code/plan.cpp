// The plan of `apply`: comparing a document with the server's state, field by field, and the
// request each change makes.
#include "cmd/skelda/config_as_code/plan.hpp"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "sdk/v2.0/immutable.hpp"
#include "sdk/v2.0/label.hpp"
#include "sdk/v2.0/project.hpp"
#include "sdk/v2.0/project_metadata.hpp"
#include "sdk/v2.0/quota.hpp"
#include "sdk/v2.0/cve_allowlist.hpp"
#include "sdk/v2.0/webhook.hpp"
#include "sdk/v2.0/models/codec.hpp"

namespace skelda::cmd::config_as_code {

namespace client = sdk::client;
namespace models = sdk::models;

// The body that switches a rule on or off: `disabled` is always sent, false included (the rule
// model leaves a false value out, which the server reads as "unchanged").
struct RuleSwitch {
  // The default matches an enabled rule. In Rules the body is built only when the document states
  // `disabled`, so this default never stands in for a missing setting.
  bool Disabled = false;
  SKELDA_MODEL(RuleSwitch, SKELDA_FIELD(Disabled, "disabled"))
};

}  // namespace skelda::cmd::config_as_code

SKELDA_CODEC_ONE(skelda::cmd::config_as_code::RuleSwitch)

namespace skelda::cmd::config_as_code {

namespace {

// Described here rather than taken from the sdk's calls because the body is a RuleSwitch. The two
// placeholders in the path are filled by the Path calls in Rules, so their names must stay the
// same in both places.
inline constexpr client::Operation kUpdateImmuRule{
    .id = "UpdateImmuRule",
    .method = "PUT",
    .path = "/projects/{project_name_or_id}/immutabletagrules/{immutable_rule_id}",
    .success = 200,
    .errors = {400, 401, 403, 404, 500}};

// Texts as JSON strings: quoted, control characters escaped.
std::string Q(const std::string& s) {
  // The indent of -1 keeps the text on one line and the false leaves non-ASCII characters
  // readable. With the replace handler, bytes that are not valid UTF-8 become a replacement
  // character; the default handler would throw while the plan is being built.
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
std::string B(bool b) { return b ? "true" : "false"; }
std::string L(const std::vector<std::string>& list) {
  std::string out = "[";
  // The separator goes before every item but the first: a and b give ["a", "b"], and an empty list
  // gives [].
  for (size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + Q(list[i]);
  return out + "]";
}
std::string D(const std::optional<int64_t>& date) { return date ? FormatDate(*date) : "null"; }

// The changed fields of one object: "name old -> new, ...".
class Fields {
 public:
  // An unset `want` means the document does not mention the field, so it counts as unchanged
  // whatever the server has. Otherwise the two are compared with == and a difference is added as
  // text, for example color "#000000" -> "#0065AB". `show` turns either value into its printed
  // form.
  template <typename T, typename Show>
  void Compare(const char* name, const std::optional<T>& want, const T& have, Show show) {
    if (want && !(*want == have)) Add(std::string(name) + " " + show(have) + " -> " + show(*want));
  }
  // The comma is written only when there is text already, so Empty stays true until a first
  // difference arrives. The planning methods use Empty to decide whether a change is needed at
  // all.
  void Add(std::string text) { text_ += (text_.empty() ? "" : ", ") + text; }
  bool Empty() const { return text_.empty(); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Describes a rule by its selectors, as a RuleSpec has no name to show. A rule on repositories **
// that excludes tags v* reads: immutable rule (repositories matches "**", tags excludes "v*").
std::string RuleText(const RuleSpec& r) {
  auto sel = [](const Selector& s) { return std::string(s.excludes ? "excludes " : "matches ") + Q(s.pattern); };
  return "immutable rule (repositories " + sel(r.repositories) + ", tags " + sel(r.tags) + ")";
}

// Builds the full rule for a creation. SelectorOf and RuleDocument do the reverse, so the
// decoration words and the "repository" key must agree with them, or a created rule would not be
// recognised as the same one on the next run.
models::ImmutableRule RuleModel(const RuleSpec& r) {
  models::ImmutableSelector repo, tag;
  repo.Kind = tag.Kind = "doublestar";
  // Repositories and tags use different words for the same choice: repoExcludes and repoMatches
  // here, excludes and matches for tags.
  repo.Decoration = r.repositories.excludes ? "repoExcludes" : "repoMatches";
  repo.Pattern = r.repositories.pattern;
  tag.Decoration = r.tags.excludes ? "excludes" : "matches";
  tag.Pattern = r.tags.pattern;
  models::ImmutableRule rule;
  rule.Action = "immutable";
  rule.Template = "immutable_template";
  // A document that does not state `disabled` creates an enabled rule.
  rule.Disabled = r.disabled.value_or(false);
  rule.ScopeSelectors["repository"] = {repo};
  rule.TagSelectors.push_back(tag);
  return rule;
}

// Fills each setting the document leaves out with a default. Webhooks also uses it for updates,
// but first merges in the server's values, so the defaults here take effect only for new webhooks.
// The "http" and "Default" fallbacks are the ones WebhookDocument uses when reading.
models::WebhookPolicy NewPolicy(const WebhookSpec& w) {
  models::WebhookPolicy p;
  p.Name = w.name;
  p.Description = w.description.value_or("");
  p.Enabled = w.enabled.value_or(true);
  p.EventTypes = w.event_types;
  models::WebhookTargetObject t;
  t.Type = w.notify_type.value_or("http");
  t.Address = w.endpoint;
  t.AuthHeader = w.auth_header.value_or("");
  t.PayloadFormat = w.payload_format.value_or("Default");
  t.SkipCertVerify = w.skip_cert_verify.value_or(false);
  p.Targets = {t};
  return p;
}

// Sets one metadata key of the update body; false for a key the body has no member for.
bool SetMetadata(models::ProjectMetadata& m, const std::string& key, const std::string& value) {
  // Maps each document key to a pointer to the member that holds it, so one assignment serves them
  // all. The map is static and built on the first call only. A new key needs an entry here to
  // reach the request.
  static const std::map<std::string, std::string models::ProjectMetadata::*> kMembers = {
      {"auto_scan", &models::ProjectMetadata::AutoScan},
      {"enable_content_trust", &models::ProjectMetadata::EnableContentTrust},
      {"enable_content_trust_cosign", &models::ProjectMetadata::EnableContentTrustCosign},
      {"prevent_vul", &models::ProjectMetadata::PreventVul},
      {"public", &models::ProjectMetadata::Public},
      {"retention_id", &models::ProjectMetadata::RetentionID},
      {"reuse_sys_cve_allowlist", &models::ProjectMetadata::ReuseSysCVEAllowlist},
      {"severity", &models::ProjectMetadata::Severity}};
  auto it = kMembers.find(key);
  if (it == kMembers.end()) return false;
  m.*(it->second) = value;
  return true;
}

// Collects the changes in the order its methods are called. Each method compares one section and
// adds a Change holding the text to show and a function that sends the request later; nothing is
// sent while planning. Changes are only appended, so an index returned by Add stays valid and can
// be used as the `needs` of a later change.
class Planner {
 public:
  Planner(bool prune) : prune_(prune) {}
  std::vector<Change> changes;

  int Add(char op, std::string what, std::string detail, int needs,
          std::function<Status(const client::SkeldaAPI&)> apply) {
    changes.push_back(Change{op, std::move(what), std::move(detail), needs, std::move(apply)});
    // The index of the change just added, which NewProject hands on to the rules and webhooks of
    // the project.
    return static_cast<int>(changes.size()) - 1;
  }

  // Labels are matched by exact name, so a renamed label shows up as a creation and, with prune, a
  // deletion of the old one. Creations and updates come first in document order, deletions after
  // them.
  void Labels(const std::vector<LabelSpec>& want, const std::vector<models::Label>& have) {
    for (const auto& l : want) {
      auto it = std::find_if(have.begin(), have.end(), [&](const models::Label& h) { return h.Name == l.name; });
      if (it == have.end()) {
        models::Label label;
        label.Name = l.name;
        label.Color = l.color.value_or("");
        label.Description = l.description.value_or("");
        // The same scope ReadServer lists, so a label created here is found again by the next
        // comparison.
        label.Scope = "g";
        // The label is captured by value because the function runs after this loop, when the local
        // is gone. The other changes capture copies for the same reason.
        Add('+', "label " + l.name, "", -1, [label](const client::SkeldaAPI& api) -> Status {
          SKELDA_TRY(client::CreateLabel(api, label));
          return Ok();
        });
        continue;
      }
      Fields f;
      f.Compare("color", l.color, it->Color, Q);
      f.Compare("description", l.description, it->Description, Q);
      if (f.Empty()) continue;
      // Starts from the server's label so that its ID and the fields the document does not manage
      // are kept; only color and description are then replaced, each falling back to the server's
      // value when not stated.
      models::Label label = *it;
      label.Color = l.color.value_or(it->Color);
      label.Description = l.description.value_or(it->Description);
      Add('~', "label " + l.name, f.Text(), -1, [label](const client::SkeldaAPI& api) -> Status {
        SKELDA_TRY(client::UpdateLabel(api, label.ID, label));
        return Ok();
      });
    }
    // Without prune, labels the document does not list are left alone.
    if (!prune_) return;
    for (const auto& h : have) {
      if (std::any_of(want.begin(), want.end(), [&](const LabelSpec& l) { return l.name == h.Name; })) continue;
      Add('-', "label " + h.Name, "", -1, [id = h.ID](const client::SkeldaAPI& api) -> Status {
        SKELDA_TRY(client::DeleteLabel(api, id));
        return Ok();
      });
    }
  }

  // The allowlist is written as a whole, so a change to one part has to carry the other part along
  // from the server.
  void Allowlist(const AllowlistSpec& want, const models::CVEAllowlist& have) {
    // An expiry of 0 and a missing one both mean no expiry here. Folding them together keeps a
    // null date in the document from being reported as a difference against a stored 0.
    const std::optional<int64_t> expires =
        (have.ExpiresAt && *have.ExpiresAt != 0) ? std::optional<int64_t>(*have.ExpiresAt) : std::nullopt;
    std::vector<std::string> items;
    for (const auto& i : have.Items) items.push_back(i.CveID);
    Fields f;
    // `want.expires_at` is an optional inside an optional: the outer one tells whether the
    // document has the key, the inner one is empty for a null date. An absent key is skipped,
    // while a null against a stored date is a change that ends in "-> null".
    f.Compare("expires_at", want.expires_at, expires, D);
    // Lists are compared in order, so the same IDs in another sequence count as a change.
    f.Compare("items", want.items, items, L);
    if (f.Empty()) return;
    models::CVEAllowlist next;
    next.ExpiresAt = want.expires_at.value_or(expires);
    // Marked before the loop, so the list is present even when the document empties it and the
    // loop adds nothing.
    next.Items.MarkPresent();
    for (const auto& id : want.items.value_or(items)) next.Items.push_back(models::CVEAllowlistItem{id});
    Add('~', "cve_allowlist", f.Text(), -1, [next](const client::SkeldaAPI& api) -> Status {
      SKELDA_TRY(client::PutSystemCVEAllowlist(api, next));
      return Ok();
    });
  }

  // Public, storage limit and config all travel in the one creation request. Rules and webhooks
  // need requests of their own and follow as separate changes.
  void NewProject(const ProjectSpec& p) {
    models::ProjectReq req;
    req.ProjectName = p.name;
    req.Public = p.is_public;
    if (p.storage_limit) req.StorageLimit = *p.storage_limit;
    if (p.config && !p.config->empty()) {
      req.Metadata.emplace();
      for (const auto& [k, v] : *p.config) SetMetadata(*req.Metadata, k, v);
    }
    // The index is passed as `needs` to each rule and webhook below, since they can't be created
    // in a project that does not exist. If the project is change 4, they all carry needs 4.
    const int created = Add('+', "project " + p.name, "", -1, [req](const client::SkeldaAPI& api) -> Status {
      SKELDA_TRY(client::CreateProject(api, req));
      return Ok();
    });
    if (p.immutable_rules)
      for (const auto& r : *p.immutable_rules) NewRule(p.name, r, created);
    if (p.webhooks)
      for (const auto& w : *p.webhooks) NewWebhook(p.name, w, created);
  }

  // Compares an existing project. Up to two changes cover the project itself, one for metadata and
  // one for the quota, followed by those for rules and webhooks. They carry no `needs`, as the
  // project is already there.
  void Project(const ProjectSpec& p, const ProjectState& s) {
    // ProjectDocument always sets is_public and storage_limit, which is what allows both to be
    // dereferenced below without a check.
    const ProjectSpec have = ProjectDocument(s);
    const std::string what = "project " + p.name;
    // Public and config go in one metadata update.
    Fields meta;
    models::ProjectMetadataReq req;
    req.Metadata.emplace();
    meta.Compare("public", p.is_public, *have.is_public, B);
    // Only values that differ enter the request body. The test repeats the one inside Compare
    // because Compare produces text alone.
    if (p.is_public && *p.is_public != *have.is_public) SetMetadata(*req.Metadata, "public", B(*p.is_public));
    if (p.config) {
      for (const auto& [key, value] : *p.config) {
        auto it = s.metadata.find(key);
        // Keys that already hold the wanted value are passed over; a key the server lacks is a
        // change from null. Metadata values are strings, so auto_scan going on reads:
        // config.auto_scan "false" -> "true".
        if (it != s.metadata.end() && it->second == value) continue;
        meta.Add("config." + key + " " + (it == s.metadata.end() ? "null" : Q(it->second)) + " -> " + Q(value));
        SetMetadata(*req.Metadata, key, value);
      }
    }
    if (!meta.Empty())
      Add('~', what, meta.Text(), -1, [req, name = p.name](const client::SkeldaAPI& api) -> Status {
        SKELDA_TRY(client::UpdateProject(api, name, true, req));
        return Ok();
      });
    // The quota has its own request, hence a change separate from the metadata one.
    if (p.storage_limit && *p.storage_limit != *have.storage_limit) {
      const std::string detail =
          "storage_limit " + FormatSize(*have.storage_limit) + " -> " + FormatSize(*p.storage_limit);
      // An ID of 0 stands for a project read without a quota. The change is still planned and
      // shown, and reports the error only when it is applied.
      const int64_t quota_id = s.quota ? s.quota->ID : 0;
      Add('~', what, detail, -1, [quota_id, limit = *p.storage_limit](const client::SkeldaAPI& api) -> Status {
        if (quota_id == 0) return Error("the project has no quota");
        models::QuotaUpdateReq update;
        update.Hard["storage"] = limit;
        SKELDA_TRY(client::UpdateQuota(api, quota_id, update));
        return Ok();
      });
    }
    // A section missing from the document is skipped entirely, so even with prune its rules stay.
    // A section that is present but empty does go through Rules, where prune then deletes every
    // rule.
    if (p.immutable_rules) Rules(p.name, *p.immutable_rules, s);
    if (p.webhooks) Webhooks(p.name, *p.webhooks, s);
  }

 private:
  // `needs` is the index of the project's creation for a new project, or -1 when the project
  // already exists.
  void NewRule(const std::string& project, const RuleSpec& r, int needs) {
    Add('+', "project " + project + ": " + RuleText(r), "", needs,
        [project, rule = RuleModel(r)](const client::SkeldaAPI& api) -> Status {
          SKELDA_TRY(client::CreateImmuRule(api, project, rule));
          return Ok();
        });
  }

  void NewWebhook(const std::string& project, const WebhookSpec& w, int needs) {
    Add('+', "project " + project + ": webhook " + w.name, "", needs,
        [project, policy = NewPolicy(w)](const client::SkeldaAPI& api) -> Status {
          SKELDA_TRY(client::CreateWebhookPolicy(api, project, policy));
          return Ok();
        });
  }

  // A rule is identified by its two selectors, so `disabled` is the only field that can be
  // updated. Editing a pattern gives a creation and, with prune, a deletion of the rule with the
  // old pattern.
  void Rules(const std::string& project, const std::vector<RuleSpec>& want, const ProjectState& s) {
    // One flag for each server rule, set when a document rule matches it; prune deletes those left
    // false.
    std::vector<bool> listed(s.rules.size(), false);
    for (const auto& r : want) {
      size_t i = 0;
      for (; i < s.rules.size(); ++i) {
        const RuleSpec h = RuleDocument(s.rules[i]);
        if (h.repositories == r.repositories && h.tags == r.tags) break;
      }
      // The search ran to the end, so no rule on the server has these selectors.
      if (i == s.rules.size()) {
        NewRule(project, r, -1);
        continue;
      }
      listed[i] = true;
      const auto& have = s.rules[i];
      Fields f;
      f.Compare("disabled", r.disabled, have.Disabled, B);
      if (f.Empty()) continue;
      // Dereferencing r.disabled is valid here: `f` has text only if the document states the
      // field.
      Add('~', "project " + project + ": " + RuleText(r), f.Text(), -1,
          [project, id = have.ID, body = RuleSwitch{*r.disabled}](const client::SkeldaAPI& api) -> Status {
            SKELDA_TRY(client::Call<models::EmptyResponse>(
                api, kUpdateImmuRule,
                client::Params().Path("project_name_or_id", project).Path("immutable_rule_id", id).Body(body)));
            return Ok();
          });
    }
    if (!prune_) return;
    for (size_t i = 0; i < s.rules.size(); ++i) {
      if (listed[i]) continue;
      Add('-', "project " + project + ": " + RuleText(RuleDocument(s.rules[i])), "", -1,
          [project, id = s.rules[i].ID](const client::SkeldaAPI& api) -> Status {
            SKELDA_TRY(client::DeleteImmuRule(api, project, id));
            return Ok();
          });
    }
  }

  // Webhooks are matched by name within the project, so the name itself is never updated.
  void Webhooks(const std::string& project, const std::vector<WebhookSpec>& want, const ProjectState& s) {
    for (const auto& w : want) {
      auto it = std::find_if(s.webhooks.begin(), s.webhooks.end(),
                             [&](const models::WebhookPolicy& h) { return h.Name == w.name; });
      if (it == s.webhooks.end()) {
        NewWebhook(project, w, -1);
        continue;
      }
      const WebhookSpec have = WebhookDocument(*it);
      Fields f;
      f.Compare("description", w.description, *have.description, Q);
      f.Compare("enabled", w.enabled, *have.enabled, B);
      // Event types and endpoint are plain members of the spec, not optional ones. Wrapping them
      // makes Compare treat them as always stated.
      f.Compare("event_types", std::optional(w.event_types), have.event_types, L);
      f.Compare("notify_type", w.notify_type, *have.notify_type, Q);
      f.Compare("endpoint", std::optional(w.endpoint), have.endpoint, Q);
      f.Compare("payload_format", w.payload_format, *have.payload_format, Q);
      f.Compare("skip_cert_verify", w.skip_cert_verify, *have.skip_cert_verify, B);
      // A secret: shown as changed, never with its values.
      if (w.auth_header && *w.auth_header != *have.auth_header) f.Add("auth_header (changed)");
      if (f.Empty()) continue;
      // Every optional the document leaves out is filled from the server before NewPolicy sees it.
      // If the server has enabled false and the document is silent, merged holds false; without
      // this step NewPolicy would turn the webhook on.
      WebhookSpec merged = w;
      merged.description = w.description.value_or(*have.description);
      merged.enabled = w.enabled.value_or(*have.enabled);
      merged.notify_type = w.notify_type.value_or(*have.notify_type);
      merged.payload_format = w.payload_format.value_or(*have.payload_format);
      merged.skip_cert_verify = w.skip_cert_verify.value_or(*have.skip_cert_verify);
      merged.auth_header = w.auth_header.value_or(*have.auth_header);
      // The server's policy is the base, so its ID, used in the request below, and the other
      // fields stay; only the managed ones are copied over.
      models::WebhookPolicy policy = *it;
      const models::WebhookPolicy fresh = NewPolicy(merged);
      policy.Description = fresh.Description;
      policy.Enabled = fresh.Enabled;
      policy.EventTypes = fresh.EventTypes;
      policy.Targets = fresh.Targets;
      Add('~', "project " + project + ": webhook " + w.name, f.Text(), -1,
          [project, policy](const client::SkeldaAPI& api) -> Status {
            SKELDA_TRY(client::UpdateWebhookPolicy(api, project, policy.ID, policy));
            return Ok();
          });
    }
    if (!prune_) return;
    for (const auto& h : s.webhooks) {
      if (std::any_of(want.begin(), want.end(), [&](const WebhookSpec& w) { return w.name == h.Name; })) continue;
      Add('-', "project " + project + ": webhook " + h.Name, "", -1,
          [project, id = h.ID](const client::SkeldaAPI& api) -> Status {
            SKELDA_TRY(client::DeleteWebhookPolicy(api, project, id));
            return Ok();
          });
    }
  }

  bool prune_;
};

}  // namespace

std::string Change::Line() const {
  // The one-character string is needed because adding a char to a literal would move a pointer
  // instead of joining text.
  std::string line = std::string(1, op) + " " + what;
  if (!detail.empty()) line += ": " + detail;
  return line;
}

std::string Change::Done() const {
  const char* verb = op == '+' ? "created " : op == '-' ? "deleted " : "updated ";
  return verb + what + (detail.empty() ? "" : ": " + detail);
}

std::string Change::Failed() const {
  const char* verb = op == '+' ? "failed to create " : op == '-' ? "failed to delete " : "failed to update ";
  return verb + what;
}

// A section is planned only if the document has it and the server's side was read. Projects are
// looked up by name and go to NewProject or Project accordingly; server projects the document does
// not list are never visited, with or without prune.
std::vector<Change> MakePlan(const Document& want, const ServerState& have, bool prune) {
  Planner p(prune);
  if (want.labels && have.labels) p.Labels(*want.labels, *have.labels);
  if (want.cve_allowlist && have.allowlist) p.Allowlist(*want.cve_allowlist, *have.allowlist);
  if (want.projects) {
    for (const auto& project : *want.projects) {
      auto it = std::find_if(have.projects.begin(), have.projects.end(),
                             [&](const ProjectState& s) { return s.project.Name == project.name; });
      if (it == have.projects.end())
        p.NewProject(project);
      else
        p.Project(project, *it);
    }
  }
  // A member of a local object is not moved on return by itself; without std::move the whole list
  // and its captured requests would be copied.
  return std::move(p.changes);
}

}  // namespace skelda::cmd::config_as_code
