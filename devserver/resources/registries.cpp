// Registry endpoints (list, create, get, update, delete, ping) and the replication adapters.
#include <array>

#include "devserver/resources/resources.hpp"

namespace skelda::devserver {
namespace {

// Manages the registries that projects can refer to, lists the adapter types, and defines the URL
// check and the typed JSON readers that other resources use too. Creating and updating fill a
// local Registry from the body, check it and only then write it to the store, so a refused request
// changes nothing. The readers leave their target alone when a member is absent or null, which is
// what makes partial updates work. Stored secrets are replaced by a fixed mask on the way out, and
// UpdateRegistry recognizes that mask on the way back in.
constexpr std::array<const char*, 10> kAdapters = {
    "aws-ecr",  "azure-acr", "docker-hub", "docker-registry", "github-ghcr",
    "gitlab",   "google-gcr", "jfrog-artifactory", "quay", "skelda"};
// Secrets are never sent back; an update carrying this text keeps the stored secret.
constexpr const char* kMaskedSecret = "*****";

// The match is exact and case-sensitive. The declared size of kAdapters must equal the number of
// names: a slot left over would be a null pointer, which this comparison cannot take.
bool KnownAdapter(const std::string& type) {
  for (const char* a : kAdapters)
    if (type == a) return true;
  return false;
}

Json RegistryJson(const Registry& r) {
  Json credential{{"type", r.credential_type}, {"access_key", r.access_key}};
  // The member is present only if a secret is stored, so a client can tell whether one is set
  // without seeing it.
  if (!r.access_secret.empty()) credential["access_secret"] = kMaskedSecret;
  return Json{{"id", r.id},
              {"name", r.name},
              {"url", r.url},
              {"type", r.type},
              {"description", r.description},
              {"insecure", r.insecure},
              {"status", r.status},
              {"credential", credential},
              {"creation_time", r.creation_time},
              {"update_time", r.update_time}};
}

// The registry the path's {id} names; answers 400/404 otherwise.
Registry* PathRegistry(Ctx& ctx) {
  auto id = ParseInt(ctx.Param("id"));
  if (!id) {
    ctx.SendError(400, "invalid registry ID: " + ctx.Param("id"));
    return nullptr;
  }
  auto* r = ctx.store.FindRegistry(*id);
  if (!r) ctx.SendError(404, "registry " + std::to_string(*id) + " not found");
  // May be null, in which case the 404 has just been sent and the caller must only return.
  return r;
}

void ListRegistries(Ctx& ctx) {
  auto name = ctx.Query("name").value_or("");
  std::vector<Registry*> items;
  // A given name must match exactly. An empty one counts as no filter.
  for (auto& [id, r] : ctx.store.registries)
    if (name.empty() || r.name == name) items.push_back(&r);
  SendList<Registry>(ctx, items, RegistryJson);
}

void CreateRegistry(Ctx& ctx) {
  auto body = ctx.BodyJson();
  if (!body) return;
  if (!body->is_object()) return ctx.SendError(400, "the registry must be a JSON object");
  Registry r;
  // The first member of a wrong type sends its 400 and ends the chain, so exactly one error is
  // answered. Missing members are caught by the checks further down.
  if (!ReadString(ctx, *body, "name", r.name) || !ReadString(ctx, *body, "url", r.url) ||
      !ReadString(ctx, *body, "type", r.type) ||
      !ReadString(ctx, *body, "description", r.description) ||
      !ReadBool(ctx, *body, "insecure", r.insecure))
    return;
  if (body->contains("credential") && body->at("credential").is_object()) {
    const auto& c = body->at("credential");
    if (!ReadString(ctx, c, "type", r.credential_type) ||
        !ReadString(ctx, c, "access_key", r.access_key) ||
        !ReadString(ctx, c, "access_secret", r.access_secret))
      return;
  }
  if (r.name.empty()) return ctx.SendError(400, "the registry name is required");
  if (!ValidUrl(r.url)) return ctx.SendError(400, "invalid registry URL: " + r.url);
  if (!KnownAdapter(r.type)) return ctx.SendError(400, "unsupported registry type: " + r.type);
  // UpdateRegistry makes the same check, which keeps names unique in the store.
  if (ctx.store.FindRegistryByName(r.name))
    return ctx.SendError(409, "registry " + r.name + " already exists");
  if (r.credential_type.empty()) r.credential_type = "basic";
  // The ID is taken after the last check, so refused requests leave no gaps in the numbering.
  r.id = ctx.store.NextId("registry");
  r.creation_time = r.update_time = NowTime();
  ctx.store.registries[r.id] = r;
  ctx.res.set_header("Location", "/api/v2.0/registries/" + std::to_string(r.id));
  ctx.SendEmpty(201);
}

void UpdateRegistry(Ctx& ctx) {
  auto* r = PathRegistry(ctx);
  if (!r) return;
  auto body = ctx.BodyJson();
  if (!body) return;
  if (!body->is_object()) return ctx.SendError(400, "the update must be a JSON object");
  // Starting from a copy of the stored registry means that members missing from the body keep
  // their values. The type is not read, so it cannot be changed here.
  Registry next = *r;
  // The mask is the starting value, so an absent or null "access_secret" is treated just like a
  // mask sent back by the client.
  std::string secret = kMaskedSecret;
  if (!ReadString(ctx, *body, "name", next.name) || !ReadString(ctx, *body, "url", next.url) ||
      !ReadString(ctx, *body, "description", next.description) ||
      !ReadString(ctx, *body, "credential_type", next.credential_type) ||
      !ReadString(ctx, *body, "access_key", next.access_key) ||
      !ReadString(ctx, *body, "access_secret", secret) ||
      !ReadBool(ctx, *body, "insecure", next.insecure))
    return;
  // Three cases follow from this: the mask keeps the stored secret, another text replaces it, and
  // an empty string clears it.
  if (secret != kMaskedSecret) next.access_secret = secret;
  if (next.name.empty()) return ctx.SendError(400, "the registry name is required");
  if (!ValidUrl(next.url)) return ctx.SendError(400, "invalid registry URL: " + next.url);
  // The registry finds itself when its name is unchanged, so only a match with a different ID is a
  // conflict.
  if (auto* other = ctx.store.FindRegistryByName(next.name); other && other->id != r->id)
    return ctx.SendError(409, "registry " + next.name + " already exists");
  next.update_time = NowTime();
  *r = next;
  ctx.SendEmpty(200);
}

void DeleteRegistry(Ctx& ctx) {
  auto* r = PathRegistry(ctx);
  if (!r) return;
  // Projects hold only the registry's ID, so deleting a registry still in use would leave them
  // pointing at nothing. The first such project stops the deletion and is named in the answer.
  for (const auto& [id, p] : ctx.store.projects)
    if (p.registry_id == r->id)
      return ctx.SendError(412, "registry " + r->name + " is referenced by the proxy cache project " +
                                    p.name + " and can not be deleted");
  ctx.store.registries.erase(r->id);
  ctx.SendEmpty(200);
}

}  // namespace

bool ValidUrl(const std::string& url) {
  return (url.starts_with("http://") && url.size() > 7) || (url.starts_with("https://") && url.size() > 8);
}

// Copies an optional string member. True covers both "read" and "absent or null", and in the
// second case the target keeps its value, so set the default before the call. False means that the
// 400 has been sent. The JSON value must be an object.
bool ReadString(Ctx& ctx, const Json& j, const char* key, std::string& out) {
  if (!j.contains(key) || j.at(key).is_null()) return true;
  if (!j.at(key).is_string()) {
    ctx.SendError(400, std::string("\"") + key + "\" must be a string");
    return false;
  }
  out = j.at(key).get<std::string>();
  return true;
}

// Follows the same contract as ReadString. Only true and false count as booleans, so the text
// "true" and the number 1 get a 400.
bool ReadBool(Ctx& ctx, const Json& j, const char* key, bool& out) {
  if (!j.contains(key) || j.at(key).is_null()) return true;
  if (!j.at(key).is_boolean()) {
    ctx.SendError(400, std::string("\"") + key + "\" must be a boolean");
    return false;
  }
  out = j.at(key).get<bool>();
  return true;
}

void RegisterRegistries(Router& router) {
  router.Add("GET", "/registries", Access::kUser, ListRegistries);
  router.Add("POST", "/registries", Access::kAdmin, CreateRegistry);
  // The ping contacts nothing. With an integer "id" it reports whether that registry is stored and
  // ignores any URL; otherwise it checks only the form of the URL.
  router.Add("POST", "/registries/ping", Access::kAdmin, [](Ctx& ctx) {
    auto body = ctx.BodyJson();
    if (!body) return;
    if (body->is_object() && body->contains("id") && body->at("id").is_number_integer()) {
      if (!ctx.store.FindRegistry(body->at("id").get<int64_t>()))
        return ctx.SendError(404, "registry not found");
      return ctx.SendEmpty(200);
    }
    // Stays empty when the body is not an object or has no URL, and ValidUrl then refuses it with
    // a 400.
    std::string url;
    if (body->is_object() && !ReadString(ctx, *body, "url", url)) return;
    if (!ValidUrl(url)) return ctx.SendError(400, "invalid registry URL: " + url);
    ctx.SendEmpty(200);
  });
  router.Add("GET", "/registries/{id}", Access::kUser, [](Ctx& ctx) {
    if (auto* r = PathRegistry(ctx)) ctx.SendJson(200, RegistryJson(*r));
  });
  router.Add("PUT", "/registries/{id}", Access::kAdmin, UpdateRegistry);
  router.Add("DELETE", "/registries/{id}", Access::kAdmin, DeleteRegistry);
  router.Add("GET", "/replication/adapters", Access::kUser, [](Ctx& ctx) {
    Json list = Json::array();
    for (const char* a : kAdapters) list.push_back(a);
    ctx.SendJson(200, list);
  });
}

}  // namespace skelda::devserver
