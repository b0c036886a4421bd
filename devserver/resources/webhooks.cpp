// Webhook policies of a project: list, create, get, update, delete, and the supported event types.
#include <algorithm>
#include <array>

#include "devserver/resources/resources.hpp"

namespace skelda::devserver {
namespace {

// Manages the webhook policies of a project and lists what a policy may contain. Every handler
// starts with PolicyProject, which checks the caller's rights, and those for a single policy go on
// to PathPolicy. ReadPolicy and ReadTarget check a body against the three tables here and build a
// separate policy, which create and update store only after NameTaken has found no clash. On
// failure the helpers up to that point have already answered, so handlers simply return.
constexpr std::array<const char*, 10> kEventTypes = {
    "DELETE_ARTIFACT", "PULL_ARTIFACT",   "PUSH_ARTIFACT",      "QUOTA_EXCEED",     "QUOTA_WARNING",
    "REPLICATION",     "SCANNING_FAILED", "SCANNING_COMPLETED", "SCANNING_STOPPED", "TAG_RETENTION"};
constexpr std::array<const char*, 2> kNotifyTypes = {"http", "slack"};
constexpr std::array<const char*, 2> kPayloadFormats = {"Default", "CloudEvents"};

// N is deduced, so one function serves tables of different lengths. v is a std::string, so the
// comparison is by text and not by pointer.
template <size_t N>
bool OneOf(const std::array<const char*, N>& list, const std::string& v) {
  return std::any_of(list.begin(), list.end(), [&](const char* e) { return v == e; });
}

Json PolicyJson(const WebhookPolicy& p) {
  return Json{{"id", p.id},
              {"name", p.name},
              {"description", p.description},
              {"project_id", p.project_id},
              {"targets", p.targets},
              {"event_types", p.event_types},
              {"creator", p.creator},
              {"creation_time", p.creation_time},
              {"update_time", p.update_time},
              {"enabled", p.enabled}};
}

// Checks one notify target and gives it with only the known keys; answers 400 otherwise.
std::optional<Json> ReadTarget(Ctx& ctx, const Json& t) {
  if (!t.is_object()) {
    ctx.SendError(400, "a webhook target must be a JSON object");
    return std::nullopt;
  }
  // Members left out stay empty, so a missing type is refused below like an unknown one, and a
  // missing skip_cert_verify means false.
  std::string type, address, auth_header, payload_format;
  bool skip = false;
  if (!ReadString(ctx, t, "type", type) || !ReadString(ctx, t, "address", address) ||
      !ReadString(ctx, t, "auth_header", auth_header) || !ReadString(ctx, t, "payload_format", payload_format) ||
      !ReadBool(ctx, t, "skip_cert_verify", skip))
    return std::nullopt;
  if (!OneOf(kNotifyTypes, type)) {
    ctx.SendError(400, "unsupported notify type: " + type);
    return std::nullopt;
  }
  if (!ValidUrl(address)) {
    ctx.SendError(400, "invalid webhook target address: " + address);
    return std::nullopt;
  }
  // The format is optional; only a given one is checked.
  if (!payload_format.empty() && !OneOf(kPayloadFormats, payload_format)) {
    ctx.SendError(400, "unsupported payload format: " + payload_format);
    return std::nullopt;
  }
  // Both values are valid on their own, so the pair needs its own test. EventTypes announces the
  // same rule in its payload formats; change the two together.
  if (type == "slack" && payload_format == "CloudEvents") {
    ctx.SendError(400, "the payload format CloudEvents is not supported by slack");
    return std::nullopt;
  }
  // Built anew instead of copying t, which drops unknown members. The optional texts are written
  // only when given, so an absent one does not turn into an empty member.
  Json out{{"type", type}, {"address", address}, {"skip_cert_verify", skip}};
  if (!auth_header.empty()) out["auth_header"] = auth_header;
  if (!payload_format.empty()) out["payload_format"] = payload_format;
  return out;
}

// Fills name, description, enabled, event types and targets from a policy body; false when 400 was sent.
bool ReadPolicy(Ctx& ctx, const Json& body, WebhookPolicy& p) {
  // Must come first, since value() below throws on anything but an object. On a later failure p
  // may be partly filled, so callers pass a local policy and never the stored one.
  if (!body.is_object()) {
    ctx.SendError(400, "the webhook policy must be a JSON object");
    return false;
  }
  if (!ReadString(ctx, body, "name", p.name) || !ReadString(ctx, body, "description", p.description) ||
      !ReadBool(ctx, body, "enabled", p.enabled))
    return false;
  if (p.name.empty()) {
    ctx.SendError(400, "the webhook policy name is required");
    return false;
  }
  // A missing member becomes an empty array and fails the same test as an empty one. A null is
  // kept as null, is no array and fails too.
  const Json events = body.value("event_types", Json::array());
  if (!events.is_array() || events.empty()) {
    ctx.SendError(400, "the webhook policy needs at least one event type");
    return false;
  }
  p.event_types.clear();
  for (const auto& e : events) {
    if (!e.is_string() || !OneOf(kEventTypes, e.get<std::string>())) {
      // An entry that is no string is shown as its JSON text, so the number 5 appears as 5 in the
      // message.
      ctx.SendError(400, "unsupported event type: " + (e.is_string() ? e.get<std::string>() : e.dump()));
      return false;
    }
    // Kept in the order sent, and an event type given twice is stored twice.
    p.event_types.push_back(e.get<std::string>());
  }
  const Json targets = body.value("targets", Json::array());
  if (!targets.is_array() || targets.empty()) {
    ctx.SendError(400, "the webhook policy needs at least one target");
    return false;
  }
  p.targets = Json::array();
  for (const auto& t : targets) {
    // One bad target refuses the whole policy; ReadTarget has already sent the 400 for it.
    auto target = ReadTarget(ctx, t);
    if (!target) return false;
    p.targets.push_back(std::move(*target));
  }
  return true;
}

// Names are unique within a project, so two projects may use the same one. Leaving out p's own ID
// lets an update keep its name: policy 7 does not clash with itself. Project and name must be set
// in p before the call.
bool NameTaken(Store& store, const WebhookPolicy& p) {
  for (const auto& [id, other] : store.webhook_policies)
    if (other.project_id == p.project_id && other.name == p.name && id != p.id) return true;
  return false;
}

// Webhook policies are managed by the project's owner and administrators.
Project* PolicyProject(Ctx& ctx) { return WritableProject(ctx, ctx.Param("project"), ProjectRef::kHeader); }

WebhookPolicy* PathPolicy(Ctx& ctx, const Project& project) {
  auto id = ParseInt(ctx.Param("policy"));
  if (!id) {
    ctx.SendError(400, "invalid webhook policy ID: " + ctx.Param("policy"));
    return nullptr;
  }
  auto it = ctx.store.webhook_policies.find(*id);
  // A policy of another project gets the same 404 as one that does not exist: if policy 7 belongs
  // to project 2, asking for it under project 1 does not find it.
  if (it == ctx.store.webhook_policies.end() || it->second.project_id != project.id) {
    ctx.SendError(404, "webhook policy " + std::to_string(*id) + " not found");
    return nullptr;
  }
  return &it->second;
}

void ListPolicies(Ctx& ctx) {
  auto* project = PolicyProject(ctx);
  if (!project) return;
  std::vector<WebhookPolicy*> items;
  for (auto& [id, p] : ctx.store.webhook_policies)
    if (p.project_id == project->id) items.push_back(&p);
  SendList<WebhookPolicy>(ctx, items, PolicyJson);
}

void CreatePolicy(Ctx& ctx) {
  auto* project = PolicyProject(ctx);
  if (!project) return;
  auto body = ctx.BodyJson();
  if (!body) return;
  WebhookPolicy p;
  // Comes from the path and not from the body, and must be set before NameTaken, which compares
  // it.
  p.project_id = project->id;
  if (!ReadPolicy(ctx, *body, p)) return;
  if (NameTaken(ctx.store, p)) return ctx.SendError(409, "webhook policy " + p.name + " already exists");
  // Drawn once the policy is accepted; the map key, the stored record and the Location header all
  // use it.
  p.id = ctx.store.NextId("webhook_policy");
  p.creator = ctx.Username();
  p.creation_time = p.update_time = NowTime();
  ctx.store.webhook_policies[p.id] = p;
  ctx.store.AddLog(project->id, ctx.Username(), p.name, "webhook_policy", "create");
  ctx.res.set_header("Location",
                     "/api/v2.0/projects/" + std::to_string(project->id) + "/webhook/policies/" + std::to_string(p.id));
  ctx.SendEmpty(201);
}

void UpdatePolicy(Ctx& ctx) {
  auto* project = PolicyProject(ctx);
  if (!project) return;
  auto* p = PathPolicy(ctx, *project);
  if (!p) return;
  auto body = ctx.BodyJson();
  if (!body) return;
  // The body replaces the policy: only the identity and the history stay.
  WebhookPolicy next;
  // Set before the checks below, because NameTaken needs the ID and the project. Without the ID,
  // an update that keeps its name would clash with the stored policy and get 409.
  next.id = p->id;
  next.project_id = p->project_id;
  next.creator = p->creator;
  next.creation_time = p->creation_time;
  // A refused body ends here with the stored policy unchanged, as only next has been written to.
  if (!ReadPolicy(ctx, *body, next)) return;
  if (NameTaken(ctx.store, next)) return ctx.SendError(409, "webhook policy " + next.name + " already exists");
  next.update_time = NowTime();
  *p = next;
  ctx.SendEmpty(200);
}

void DeletePolicy(Ctx& ctx) {
  auto* project = PolicyProject(ctx);
  if (!project) return;
  auto* p = PathPolicy(ctx, *project);
  if (!p) return;
  // Logged before the erase, because the name is read from p, which dangles afterwards.
  ctx.store.AddLog(project->id, ctx.Username(), p->name, "webhook_policy", "delete");
  ctx.store.webhook_policies.erase(p->id);
  ctx.SendEmpty(200);
}

void EventTypes(Ctx& ctx) {
  // The project serves only as an access check; the answer is the same for every project.
  if (!PolicyProject(ctx)) return;
  Json events = Json::array(), notify = Json::array(), formats = Json::array();
  for (const char* e : kEventTypes) events.push_back(e);
  for (const char* n : kNotifyTypes) notify.push_back(n);
  // The pairing of notify types and formats is written out here and not derived from the tables,
  // so a new type or format has to be added by hand.
  formats.push_back(Json{{"notify_type", "http"}, {"formats", Json::array({"Default", "CloudEvents"})}});
  formats.push_back(Json{{"notify_type", "slack"}, {"formats", Json::array({"Default"})}});
  ctx.SendJson(200, Json{{"event_type", events}, {"notify_type", notify}, {"payload_formats", formats}});
}

}  // namespace

// The routes ask only for a signed-in user; the stricter owner or administrator check happens in
// PolicyProject. A new handler must call it too, even for reading.
void RegisterWebhooks(Router& router) {
  router.Add("GET", "/projects/{project}/webhook/policies", Access::kUser, ListPolicies);
  router.Add("POST", "/projects/{project}/webhook/policies", Access::kUser, CreatePolicy);
  router.Add("GET", "/projects/{project}/webhook/policies/{policy}", Access::kUser, [](Ctx& ctx) {
    auto* project = PolicyProject(ctx);
    if (!project) return;
    if (auto* p = PathPolicy(ctx, *project)) ctx.SendJson(200, PolicyJson(*p));
  });
  router.Add("PUT", "/projects/{project}/webhook/policies/{policy}", Access::kUser, UpdatePolicy);
  router.Add("DELETE", "/projects/{project}/webhook/policies/{policy}", Access::kUser, DeletePolicy);
  router.Add("GET", "/projects/{project}/webhook/events", Access::kUser, EventTypes);
}

}  // namespace skelda::devserver
