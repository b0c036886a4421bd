// Project quotas: list, get, update of the hard storage limit.
#include "devserver/resources/resources.hpp"

namespace skelda::devserver {
namespace {

// Lists, shows and changes the storage quotas of projects. QuotaJson joins a stored quota with its
// project's name and with the usage computed at the time of the request, so only the hard limit
// and the times come from the quota itself. PathQuota resolves the {id} for reading and updating,
// and sends the error itself when it returns null. Listing reads the ID index directly for an
// administrator and otherwise checks project by project.
Json QuotaJson(Store& store, const Quota& q) {
  Json ref = Json::object();
  if (const auto* p = store.FindProject(q.project_id))
    ref = Json{{"id", p->id}, {"name", p->name}, {"owner_name", p->owner_name}};
  return Json{{"id", q.id},
              {"ref", ref},
              {"creation_time", q.creation_time},
              {"update_time", q.update_time},
              {"hard", Json{{"storage", q.hard_storage}}},
              {"used", Json{{"storage", store.StorageUsed(q.project_id)}}}};
}

// Fields for `q` and `sort`: dotted keys such as "hard.storage" or "ref.name" read nested members.
std::optional<Json> QuotaField(const Json& record, const std::string& key) {
  // Walks down one level per key part. "hard.storage" first takes "hard" up to the dot at 4, then
  // starts at 5, finds no further dot and returns the value of "storage".
  const Json* at = &record;
  size_t start = 0;
  while (true) {
    size_t dot = key.find('.', start);
    std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // Checked before each step because indexing a const object with a missing key is not allowed.
    // A path that leads nowhere gives nullopt rather than an error.
    if (!at->is_object() || !at->contains(part)) return std::nullopt;
    at = &(*at)[part];
    if (dot == std::string::npos) return *at;
    start = dot + 1;
  }
}

// The quota the path's {id} names, when the caller may read its project; answers 400/403/404
// otherwise.
Quota* PathQuota(Ctx& ctx) {
  auto id = ParseInt(ctx.Param("id"));
  if (!id) {
    ctx.SendError(400, "invalid quota ID: " + ctx.Param("id"));
    return nullptr;
  }
  auto it = ctx.store.quotas.find(*id);
  if (it == ctx.store.quotas.end()) {
    ctx.SendError(404, "quota " + std::to_string(*id) + " not found");
    return nullptr;
  }
  // Quotas have no owner of their own, so access follows the project they belong to.
  const auto* p = ctx.store.FindProject(it->second.project_id);
  if (p && !CanRead(ctx, *p)) {
    ctx.SendError(403, "forbidden: no access to quota " + std::to_string(*id));
    return nullptr;
  }
  return &it->second;
}

void ListQuotas(Ctx& ctx) {
  auto reference = ctx.Query("reference").value_or("");
  auto reference_id = ctx.Query("reference_id").value_or("");
  auto& store = ctx.store;
  std::function<Json(const Quota&)> to_json = [&](const Quota& q) { return QuotaJson(store, q); };
  // Every quota belongs to a project (RemoveProject takes its quota along), so an administrator
  // without a reference ID lists the whole index, read by position.
  if (ctx.IsAdmin() && (reference.empty() || reference == "project") && reference_id.empty() &&
      store.QuotaIndexFresh()) {
    // The function hands out entries by position, so no list of pointers has to be built for the
    // whole index.
    std::function<Quota*(size_t)> at = [&](size_t i) { return store.quotas_by_id[i]; };
    return SendList<Quota>(ctx, store.quotas_by_id.size(), at, to_json, QuotaField);
  }
  std::vector<Quota*> items;
  // Projects are the only kind of reference, so any other value falls through to an empty list,
  // not an error.
  if (reference.empty() || reference == "project") {
    for (auto& [id, q] : store.quotas) {
      const auto* p = store.FindProject(q.project_id);
      if (!p || !CanRead(ctx, *p)) continue;
      // The IDs are compared as text, so "7" matches project 7 but "07" matches nothing.
      if (!reference_id.empty() && std::to_string(p->id) != reference_id) continue;
      items.push_back(&q);
    }
  }
  SendList<Quota>(ctx, items, to_json, QuotaField);
}

void UpdateQuota(Ctx& ctx) {
  auto* q = PathQuota(ctx);
  if (!q) return;
  auto body = ctx.BodyJson();
  if (!body) return;
  if (!body->is_object() || !body->contains("hard") || !(*body)["hard"].is_object())
    return ctx.SendError(400, "the quota update needs \"hard\", an object of resource limits");
  const Json& hard = (*body)["hard"];
  if (hard.empty()) return ctx.SendError(400, "no resource limit given");
  // The new limit is held in a local until every member of "hard" has been checked. {"storage":
  // 100, "cpu": 1} is refused and leaves the quota as it was.
  int64_t storage = q->hard_storage;
  for (const auto& [name, value] : hard.items()) {
    if (name != "storage") return ctx.SendError(400, "unsupported resource: " + name);
    // -1 stands for no limit; 0 is accepted as a real limit, and anything below -1 is refused.
    if (!value.is_number_integer() || value.get<int64_t>() < -1)
      return ctx.SendError(400, "invalid storage limit " + value.dump() + " (bytes, or -1 for no limit)");
    storage = value.get<int64_t>();
  }
  q->hard_storage = storage;
  q->update_time = NowTime();
  ctx.SendEmpty(200);
}

}  // namespace

void RegisterQuotas(Router& router) {
  // Listing and reading are open to users and filtered by project access in the handlers, while
  // changing a limit takes an administrator, even for the project's owner.
  router.Add("GET", "/quotas", Access::kUser, ListQuotas, /*read_only=*/true);
  router.Add("GET", "/quotas/{id}", Access::kUser, [](Ctx& ctx) {
    if (auto* q = PathQuota(ctx)) ctx.SendJson(200, QuotaJson(ctx.store, *q));
  });
  router.Add("PUT", "/quotas/{id}", Access::kAdmin, UpdateQuota);
}

}  // namespace skelda::devserver
