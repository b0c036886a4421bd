// Preheat provider instances (list, create, get, delete by name) and the supported providers.
#include <algorithm>
#include <cctype>
#include <chrono>

#include "core/text.hpp"
#include "devserver/resources/resources.hpp"

namespace skelda::devserver {
namespace {

// Keeps the preheat instances in ctx.store.preheat_instances and answers the admin-only requests
// that list, create, read and delete them, plus a fixed list of supported providers. A create
// request is read, checked and normalized in full before the store is touched, so a refused
// request changes nothing. Instances are stored by generated ID but addressed by name in the
// paths, which is why names must be unique. Stored instances are sent back through InstanceJson,
// which masks the credentials.
struct Provider {
  const char* id;
  const char* name;
  const char* version;
};
// CreateInstance compares the lower-cased vendor with these IDs, so an ID added here must be lower
// case or it can never match.
constexpr Provider kProviders[] = {{"dragonfly", "Dragonfly", "2.1.57"}, {"kraken", "Kraken", "0.1.4"}};
// Secrets are never sent back.
constexpr const char* kMaskedSecret = "*****";

// The returned object has no "auth_info" member at all when the instance holds no credentials.
Json InstanceJson(const PreheatInstance& i) {
  Json j{{"id", i.id},
         {"name", i.name},
         {"description", i.description},
         {"vendor", i.vendor},
         {"endpoint", i.endpoint},
         {"auth_mode", i.auth_mode},
         {"status", i.status},
         {"enabled", i.enabled},
         {"default", i.is_default},
         {"insecure", i.insecure},
         {"setup_timestamp", i.setup_timestamp}};
  if (!i.auth_info.empty()) {
    Json info = Json::object();
    // Only the user name and empty values go out as stored. For example, username "bob", password
    // "x" and an empty token become "bob", "*****" and "".
    for (const auto& [k, v] : i.auth_info) info[k] = (k == "username" || v.empty()) ? v : kMaskedSecret;
    j["auth_info"] = info;
  }
  return j;
}

// Fills `i` from a request body and checks it; answers 400 and gives false when it is invalid. An
// update (`stored` set) keeps a stored secret that the body sends masked.
bool ReadInstance(Ctx& ctx, const Json& body, PreheatInstance& i, const PreheatInstance* stored) {
  if (!body.is_object()) {
    ctx.SendError(400, "the instance must be a JSON object");
    return false;
  }
  if (!ReadString(ctx, body, "vendor", i.vendor) || !ReadString(ctx, body, "description", i.description) ||
      !ReadString(ctx, body, "endpoint", i.endpoint) || !ReadString(ctx, body, "auth_mode", i.auth_mode) ||
      !ReadBool(ctx, body, "enabled", i.enabled) || !ReadBool(ctx, body, "insecure", i.insecure) ||
      !ReadBool(ctx, body, "default", i.is_default))
    return false;
  if (body.contains("auth_info") && !body["auth_info"].is_null()) {
    const auto& info = body["auth_info"];
    if (!info.is_object()) {
      ctx.SendError(400, "\"auth_info\" must be a JSON object");
      return false;
    }
    i.auth_info.clear();
    for (const auto& [k, v] : info.items()) {
      if (!v.is_string()) {
        ctx.SendError(400, "the auth_info values must be strings");
        return false;
      }
      auto kept = stored ? stored->auth_info.find(k) : i.auth_info.end();
      i.auth_info[k] = stored && v == kMaskedSecret && kept != stored->auth_info.end() ? kept->second
                                                                                      : v.get<std::string>();
    }
  }
  // Provider names are matched without regard to case ("Dragonfly" is "dragonfly").
  i.vendor = core::AsciiLower(i.vendor);
  if (std::none_of(std::begin(kProviders), std::end(kProviders), [&](const Provider& p) { return i.vendor == p.id; })) {
    ctx.SendError(400, "unsupported provider: " + i.vendor);
    return false;
  }
  if (!ValidUrl(i.endpoint)) {
    ctx.SendError(400, "invalid endpoint: " + i.endpoint);
    return false;
  }
  if (i.auth_mode.empty()) i.auth_mode = "NONE";
  if (i.auth_mode != "NONE" && i.auth_mode != "BASIC" && i.auth_mode != "OAUTH") {
    ctx.SendError(400, "unsupported auth mode: " + i.auth_mode);
    return false;
  }
  return true;
}

void CreateInstance(Ctx& ctx) {
  auto body = ctx.BodyJson();
  if (!body) return;
  PreheatInstance i;
  if (body->is_object() && !ReadString(ctx, *body, "name", i.name)) return;
  if (!ReadInstance(ctx, *body, i, nullptr)) return;
  if (i.name.empty()) return ctx.SendError(400, "the instance name is required");
  for (const auto& [id, other] : ctx.store.preheat_instances)
    if (other.name == i.name) return ctx.SendError(409, "instance " + i.name + " already exists");
  i.id = ctx.store.NextId("preheat_instance");
  i.setup_timestamp =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  if (i.is_default)
    for (auto& [id, other] : ctx.store.preheat_instances) other.is_default = false;
  ctx.store.preheat_instances[i.id] = i;
  ctx.res.set_header("Location", "/api/v2.0/p2p/preheat/instances/" + i.name);
  ctx.SendEmpty(201);
}

PreheatInstance* PathInstance(Ctx& ctx);

// Replaces an instance's settings; its name and ID stay.
void UpdateInstance(Ctx& ctx) {
  auto* stored = PathInstance(ctx);
  if (!stored) return;
  auto body = ctx.BodyJson();
  if (!body) return;
  PreheatInstance i = *stored;
  if (!ReadInstance(ctx, *body, i, stored)) return;
  if (i.is_default)
    for (auto& [id, other] : ctx.store.preheat_instances) other.is_default = false;
  *stored = i;
  ctx.SendEmpty(200);
}

// Finds the instance by the path's {name} and returns a pointer into the store. On null the 404
// has already been sent, so callers must return without answering again.
PreheatInstance* PathInstance(Ctx& ctx) {
  const auto& name = ctx.Param("name");
  for (auto& [id, i] : ctx.store.preheat_instances)
    if (i.name == name) return &i;
  ctx.SendError(404, "instance " + name + " not found");
  return nullptr;
}

}  // namespace

void RegisterPreheat(Router& router) {
  router.Add("GET", "/p2p/preheat/instances", Access::kAdmin, [](Ctx& ctx) {
    std::vector<PreheatInstance*> items;
    for (auto& [id, i] : ctx.store.preheat_instances) items.push_back(&i);
    SendList<PreheatInstance>(ctx, items, InstanceJson);
  });
  router.Add("POST", "/p2p/preheat/instances", Access::kAdmin, CreateInstance);
  router.Add("GET", "/p2p/preheat/instances/{name}", Access::kAdmin, [](Ctx& ctx) {
    if (auto* i = PathInstance(ctx)) ctx.SendJson(200, InstanceJson(*i));
  });
  router.Add("PUT", "/p2p/preheat/instances/{name}", Access::kAdmin, UpdateInstance);
  router.Add("DELETE", "/p2p/preheat/instances/{name}", Access::kAdmin, [](Ctx& ctx) {
    auto* i = PathInstance(ctx);
    if (!i) return;
    ctx.store.preheat_instances.erase(i->id);
    ctx.SendEmpty(200);
  });
  router.Add("GET", "/p2p/preheat/providers", Access::kAdmin, [](Ctx& ctx) {
    Json list = Json::array();
    for (const auto& p : kProviders)
      list.push_back(Json{{"id", p.id}, {"name", p.name}, {"version", p.version}, {"maintainers", Json::array()}});
    ctx.SendJson(200, list);
  });
}

}  // namespace skelda::devserver
