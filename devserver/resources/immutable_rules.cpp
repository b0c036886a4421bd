// Immutable tag rules of a project: list, create, update, delete.
#include "devserver/resources/resources.hpp"

namespace skelda::devserver {
namespace {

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

bool ValidSelectors(const Json& list) {
  if (!list.is_array() || list.empty()) return false;
  for (const auto& s : list)
    if (!s.is_object() || !s.contains("decoration") || !s["decoration"].is_string() ||
        !s.contains("pattern") || !s["pattern"].is_string() || s["pattern"].get<std::string>().empty())
      return false;
  return true;
}

// Fills the selectors of `rule` from a request body; answers 400 and gives false when invalid.
bool ReadRule(Ctx& ctx, const Json& body, ImmutableRule& rule) {
  if (!body.is_object()) {
    ctx.SendError(400, "the rule must be a JSON object");
    return false;
  }
  if (!body.contains("tag_selectors") || !ValidSelectors(body["tag_selectors"])) {
    ctx.SendError(400, "the rule needs tag_selectors with a decoration and a pattern");
    return false;
  }
  const Json scopes = body.value("scope_selectors", Json::object());
  if (!scopes.is_object() || !scopes.contains("repository") || !ValidSelectors(scopes["repository"])) {
    ctx.SendError(400, "the rule needs scope_selectors.repository with a decoration and a pattern");
    return false;
  }
  rule.tag_selectors = body["tag_selectors"];
  rule.scope_selectors = scopes;
  if (body.contains("disabled") && body["disabled"].is_boolean()) rule.disabled = body["disabled"].get<bool>();
  if (body.contains("priority") && body["priority"].is_number_integer()) rule.priority = body["priority"].get<int64_t>();
  return true;
}

bool SameSelectors(const ImmutableRule& a, const ImmutableRule& b) {
  return a.tag_selectors == b.tag_selectors && a.scope_selectors == b.scope_selectors;
}

ImmutableRule* PathRule(Ctx& ctx, const Project& p) {
  auto id = ParseInt(ctx.Param("rule"));
  if (!id) {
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
  if (!ReadRule(ctx, *body, rule)) return;
  for (const auto& [id, other] : ctx.store.immutable_rules)
    if (other.project_id == p->id && SameSelectors(other, rule))
      return ctx.SendError(409, "an immutable rule with the same selectors already exists");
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
  ImmutableRule next = *rule;
  if (!ReadRule(ctx, *body, next)) return;
  *rule = next;
  ctx.SendEmpty(200);
}

void DeleteRule(Ctx& ctx) {
  auto* p = WritableProject(ctx, ctx.Param("project"), ProjectRef::kHeader);
  if (!p) return;
  auto* rule = PathRule(ctx, *p);
  if (!rule) return;
  ctx.store.immutable_rules.erase(rule->id);
  ctx.store.AddLog(p->id, ctx.Username(), p->name, "immutable_rule", "delete");
  ctx.SendEmpty(200);
}

}  // namespace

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
