// Immutable tag rules of a project: list, create, update, delete.
#include <algorithm>
#include <initializer_list>

#include "devserver/resources/resources.hpp"

namespace skelda::devserver {
namespace {

// Manages the immutable tag rules of a project. Create and update share one path: check write
// access, parse the body with ReadRule, refuse selectors that another rule of the project already
// has, then store the rule and add an audit log entry. ReadRule normalises selectors through
// ReadSelectors, and the duplicate check depends on that. Helpers that fail have already sent the
// error, so callers just return.
Json RuleJson(const ImmutableRule& r) {
  return Json{{"id", r.id},
              {"priority", r.priority},
              {"disabled", r.disabled},
              {"action", r.action},
              {"template", r.template_name},
              {"params", r.params},
              {"tag_selectors", r.tag_selectors},
              {"scope_selectors", r.scope_selectors}};
}

// Checks one list of selectors and gives it with the kind filled in; answers 400 and gives nothing
// when it is not a non-empty list of selectors with one of `decorations` and a pattern.
std::optional<Json> ReadSelectors(Ctx& ctx, const Json& list, const std::string& what,
                                  std::initializer_list<const char*> decorations) {
  std::string expected;
  // Builds the hint for the error text: {"matches", "excludes"} becomes "matches or excludes".
  for (const char* d : decorations) expected += (expected.empty() ? "" : " or ") + std::string(d);
  if (!list.is_array() || list.empty()) {
    ctx.SendError(400, what + " must be a non-empty list of selectors");
    return std::nullopt;
  }
  Json out = Json::array();
  for (const auto& s : list) {
    if (!s.is_object()) {
      ctx.SendError(400, "a selector of " + what + " must be a JSON object");
      return std::nullopt;
    }
    // Every member that is present must be a string, and null is refused too. The value() calls
    // below rely on this, since they would throw on a member of another type.
    for (const char* key : {"kind", "decoration", "pattern", "extras"}) {
      if (s.contains(key) && !s[key].is_string()) {
        ctx.SendError(400, what + ": \"" + key + "\" must be a string");
        return std::nullopt;
      }
    }
    std::string decoration = s.value("decoration", "");
    if (std::none_of(decorations.begin(), decorations.end(), [&](const char* d) { return decoration == d; })) {
      ctx.SendError(400, what + ": invalid decoration \"" + decoration + "\" (" + expected + ")");
      return std::nullopt;
    }
    if (s.value("pattern", "").empty()) {
      ctx.SendError(400, what + ": the pattern is required");
      return std::nullopt;
    }
    // A missing or empty kind counts as doublestar, which is the one kind accepted and is always
    // written out.
    std::string kind = s.value("kind", "");
    if (!kind.empty() && kind != "doublestar") {
      ctx.SendError(400, what + ": unsupported selector kind " + kind);
      return std::nullopt;
    }
    // Stored in one member order, so that equal selectors compare equal.
    Json selector{{"kind", "doublestar"}, {"decoration", decoration}, {"pattern", s["pattern"]}};
    // Empty extras are dropped, so a selector sent with "extras": "" is stored the same as one
    // sent without it and the two compare equal.
    if (!s.value("extras", "").empty()) selector["extras"] = s["extras"];
    out.push_back(std::move(selector));
  }
  return out;
}

// Fills `rule` from a request body. A new rule needs both selector sets; an update keeps those it
// does not send. Answers 400 and gives false when the body is invalid.
bool ReadRule(Ctx& ctx, const Json& body, ImmutableRule& rule, bool is_new) {
  if (!body.is_object()) {
    ctx.SendError(400, "the rule must be a JSON object");
    return false;
  }
  // A new rule enters this block even without the member; value() then yields null, which
  // ReadSelectors refuses as not being a list. On update, an absent member skips the block, but an
  // explicit null still gives 400.
  if (body.contains("tag_selectors") || is_new) {
    auto tags = ReadSelectors(ctx, body.value("tag_selectors", Json()), "tag_selectors", {"matches", "excludes"});
    if (!tags) return false;
    rule.tag_selectors = std::move(*tags);
  }
  if (body.contains("scope_selectors") || is_new) {
    const Json scopes = body.value("scope_selectors", Json());
    // This check must come before scopes["repository"] below, because indexing a const JSON object
    // needs the key to exist.
    if (!scopes.is_object() || !scopes.contains("repository")) {
      ctx.SendError(400, "scope_selectors must hold the scope \"repository\"");
      return false;
    }
    // Together with the check above, this means exactly one scope, "repository", is accepted.
    for (const auto& [scope, list] : scopes.items()) {
      if (scope != "repository") {
        ctx.SendError(400, "unsupported scope: " + scope);
        return false;
      }
    }
    auto repos =
        ReadSelectors(ctx, scopes["repository"], "scope_selectors.repository", {"repoMatches", "repoExcludes"});
    if (!repos) return false;
    rule.scope_selectors = Json{{"repository", std::move(*repos)}};
  }
  // From here on the members are optional, and null means the same as absent: the rule keeps the
  // value it had. Fields set before a later check fails stay changed in `rule`, so callers must
  // pass a rule that is not yet in the store.
  if (body.contains("disabled") && !body["disabled"].is_null()) {
    if (!body["disabled"].is_boolean()) {
      ctx.SendError(400, "\"disabled\" must be a boolean");
      return false;
    }
    rule.disabled = body["disabled"].get<bool>();
  }
  if (body.contains("priority") && !body["priority"].is_null()) {
    if (!body["priority"].is_number_integer()) {
      ctx.SendError(400, "\"priority\" must be an integer");
      return false;
    }
    rule.priority = body["priority"].get<int64_t>();
  }
  // The action and the template are only checked, not copied. A value that is not a string differs
  // from the expected text and so gets 400 as well.
  if (body.contains("action") && !body["action"].is_null() && body["action"] != "immutable") {
    ctx.SendError(400, "unsupported action: " + body["action"].dump());
    return false;
  }
  if (body.contains("template") && !body["template"].is_null() && body["template"] != "immutable_template") {
    ctx.SendError(400, "unsupported template: " + body["template"].dump());
    return false;
  }
  if (body.contains("params") && !body["params"].is_null()) {
    if (!body["params"].is_object()) {
      ctx.SendError(400, "\"params\" must be a JSON object");
      return false;
    }
    // The params are replaced as a whole, not merged with the earlier ones.
    rule.params = body["params"];
  }
  return true;
}

// Compares the selectors and nothing else, so two rules that differ just in priority or disabled
// count as the same. Lists compare element by element, so order matters: selectors A, B do not
// equal B, A.
bool SameSelectors(const ImmutableRule& a, const ImmutableRule& b) {
  return a.tag_selectors == b.tag_selectors && a.scope_selectors == b.scope_selectors;
}

// Finds the rule named in the path and returns a pointer into the store, valid until that rule is
// erased. A rule of another project gets the same 404 as one that does not exist, so a rule can't
// be reached through the wrong project.
ImmutableRule* PathRule(Ctx& ctx, const Project& p) {
  auto id = ParseInt(ctx.Param("rule"));
  if (!id || *id <= 0) {
    ctx.SendError(400, "invalid immutable rule ID: " + ctx.Param("rule"));
    return nullptr;
  }
  auto it = ctx.store.immutable_rules.find(*id);
  if (it == ctx.store.immutable_rules.end() || it->second.project_id != p.id) {
    ctx.SendError(404, "immutable rule " + std::to_string(*id) + " not found");
    return nullptr;
  }
  return &it->second;
}

void CreateRule(Ctx& ctx) {
  auto* p = WritableProject(ctx, ctx.Param("project"), ProjectRef::kHeader);
  if (!p) return;
  auto body = ctx.BodyJson();
  if (!body) return;
  ImmutableRule rule;
  rule.project_id = p->id;
  if (!ReadRule(ctx, *body, rule, true)) return;
  for (const auto& [id, other] : ctx.store.immutable_rules)
    if (other.project_id == p->id && SameSelectors(other, rule))
      return ctx.SendError(409, "an immutable rule with the same selectors already exists");
  // The ID is taken after all checks, so a refused request does not use one up.
  rule.id = ctx.store.NextId("immutable_rule");
  ctx.store.immutable_rules[rule.id] = rule;
  ctx.store.AddLog(p->id, ctx.Username(), p->name, "immutable_rule", "create");
  ctx.res.set_header("Location", "/api/v2.0/projects/" + std::to_string(p->id) +
                                     "/immutabletagrules/" + std::to_string(rule.id));
  ctx.SendEmpty(201);
}

void UpdateRule(Ctx& ctx) {
  auto* p = WritableProject(ctx, ctx.Param("project"), ProjectRef::kHeader);
  if (!p) return;
  auto* rule = PathRule(ctx, *p);
  if (!rule) return;
  auto body = ctx.BodyJson();
  if (!body) return;
  // Edits go to a copy because ReadRule may fail halfway; the stored rule changes only after the
  // duplicate check. The copy also carries the ID, project and selectors that the body leaves out.
  ImmutableRule next = *rule;
  if (!ReadRule(ctx, *body, next, false)) return;
  for (const auto& [id, other] : ctx.store.immutable_rules)
    if (id != rule->id && other.project_id == p->id && SameSelectors(other, next))
      return ctx.SendError(409, "an immutable rule with the same selectors already exists");
  *rule = next;
  ctx.store.AddLog(p->id, ctx.Username(), p->name, "immutable_rule", "update");
  ctx.SendEmpty(200);
}

void DeleteRule(Ctx& ctx) {
  auto* p = WritableProject(ctx, ctx.Param("project"), ProjectRef::kHeader);
  if (!p) return;
  // PathRule also confirms that the rule belongs to the project whose write access was just
  // checked.
  auto* rule = PathRule(ctx, *p);
  if (!rule) return;
  ctx.store.immutable_rules.erase(rule->id);
  ctx.store.AddLog(p->id, ctx.Username(), p->name, "immutable_rule", "delete");
  ctx.SendEmpty(200);
}

}  // namespace

// The routes ask for a signed-in user only; rights on the project are checked in the handlers,
// through ReadableProject for the list and WritableProject for changes.
void RegisterImmutableRules(Router& router) {
  router.Add("GET", "/projects/{project}/immutabletagrules", Access::kUser, [](Ctx& ctx) {
    auto* p = ReadableProject(ctx, ctx.Param("project"), ProjectRef::kHeader);
    if (!p) return;
    std::vector<ImmutableRule*> items;
    for (auto& [id, r] : ctx.store.immutable_rules)
      if (r.project_id == p->id) items.push_back(&r);
    SendList<ImmutableRule>(ctx, items, RuleJson);
  });
  router.Add("POST", "/projects/{project}/immutabletagrules", Access::kUser, CreateRule);
  router.Add("PUT", "/projects/{project}/immutabletagrules/{rule}", Access::kUser, UpdateRule);
  router.Add("DELETE", "/projects/{project}/immutabletagrules/{rule}", Access::kUser, DeleteRule);
}

}  // namespace skelda::devserver
