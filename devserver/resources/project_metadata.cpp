// Project metadata: the key-to-text mapping of a project, whole or one key at a time.
#include "devserver/resources/resources.hpp"

namespace skelda::devserver {

namespace {

// Reads and changes the metadata map inside a stored project. Each handler first resolves
// {project} through ReadableProject or WritableProject, which send the error answer themselves
// when they return null. New values pass through MergeMetadata or MetadataValue, so the accepted
// keys and values are the same as for creating or updating a project. A successful change also
// moves the project's update_time.
Json MetadataJson(const std::map<std::string, std::string>& m) {
  Json j = Json::object();
  for (const auto& [k, v] : m) j[k] = v;
  return j;
}

void ListMetadata(Ctx& ctx) {
  if (auto* p = ReadableProject(ctx, ctx.Param("project"), ProjectRef::kHeader))
    ctx.SendJson(200, MetadataJson(p->metadata));
}

void AddMetadata(Ctx& ctx) {
  // The project and the right to change it are settled before the body is read, so a 403 or 404
  // takes precedence over a complaint about the body.
  auto* p = WritableProject(ctx, ctx.Param("project"), ProjectRef::kHeader);
  if (!p) return;
  auto body = ctx.BodyJson();
  // BodyJson and MergeMetadata are left to answer their own failures. MergeMetadata changes the
  // map only if every entry is valid, so update_time is not moved for a refused body.
  if (!body || !MergeMetadata(ctx, *body, p->metadata)) return;
  p->update_time = NowTime();
  ctx.SendEmpty(200);
}

void GetMetadata(Ctx& ctx) {
  auto* p = ReadableProject(ctx, ctx.Param("project"), ProjectRef::kHeader);
  if (!p) return;
  auto it = p->metadata.find(ctx.Param("key"));
  if (it == p->metadata.end()) return ctx.SendError(404, "metadata " + ctx.Param("key") + " not found");
  // The single key and text pair in double braces builds an object, for example {"public":
  // "true"}.
  ctx.SendJson(200, Json{{it->first, it->second}});
}

void UpdateMetadata(Ctx& ctx) {
  auto* p = WritableProject(ctx, ctx.Param("project"), ProjectRef::kHeader);
  if (!p) return;
  auto body = ctx.BodyJson();
  if (!body) return;
  const auto& key = ctx.Param("key");
  // A PUT to ".../metadatas/auto_scan" accepts {"auto_scan": "true"} but neither an extra key nor
  // a different one. The check also guarantees that the at(key) below finds its member.
  if (!body->is_object() || !body->contains(key) || body->size() != 1)
    return ctx.SendError(400, "the body must hold exactly the key " + key);
  // Empty strings are not skipped here as they are in MergeMetadata: {"public": ""} fails the true
  // or false check and gets a 400.
  auto text = MetadataValue(ctx, key, body->at(key));
  if (!text) return;
  // The assignment also adds the key if the project did not have it yet, so a PUT can create an
  // entry.
  p->metadata[key] = *text;
  p->update_time = NowTime();
  ctx.SendEmpty(200);
}

void DeleteMetadata(Ctx& ctx) {
  auto* p = WritableProject(ctx, ctx.Param("project"), ProjectRef::kHeader);
  if (!p) return;
  // erase returns the number of entries removed, so 0 means that the key was not set and
  // update_time stays as it is.
  if (!p->metadata.erase(ctx.Param("key")))
    return ctx.SendError(404, "metadata " + ctx.Param("key") + " not found");
  p->update_time = NowTime();
  ctx.SendEmpty(200);
}

}  // namespace

// The routes ask only for a user. Who may read or change a given project is decided in the
// handlers, so a new handler has to make that check too.
void RegisterProjectMetadata(Router& router) {
  // The trailing '/' of ".../metadatas/" is optional: paths are matched without it.
  router.Add("GET", "/projects/{project}/metadatas", Access::kUser, ListMetadata);
  router.Add("POST", "/projects/{project}/metadatas", Access::kUser, AddMetadata);
  router.Add("GET", "/projects/{project}/metadatas/{key}", Access::kUser, GetMetadata);
  router.Add("PUT", "/projects/{project}/metadatas/{key}", Access::kUser, UpdateMetadata);
  router.Add("DELETE", "/projects/{project}/metadatas/{key}", Access::kUser, DeleteMetadata);
}

}  // namespace skelda::devserver
