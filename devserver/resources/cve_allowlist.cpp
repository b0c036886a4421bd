// The system CVE allowlist: get, and replace as a whole (administrators only).
#include <set>

#include "devserver/resources/resources.hpp"

namespace skelda::devserver {
namespace {

// Shows the single system-wide CVE allowlist and replaces it as a whole. A PUT builds a complete
// new list beside the stored one and swaps it in once every check has passed, so a rejected
// request leaves the old list untouched.
Json AllowlistJson(const CveAllowlist& list) {
  Json items = Json::array();
  for (const auto& id : list.cve_ids) items.push_back(Json{{"cve_id", id}});
  Json j{{"id", list.id}, {"project_id", 0}};
  // An unset expiry is left out of the answer, while a stored 0 is still sent.
  if (list.expires_at) j["expires_at"] = *list.expires_at;
  j["items"] = std::move(items);
  j["creation_time"] = list.creation_time;
  j["update_time"] = list.update_time;
  return j;
}

void PutAllowlist(Ctx& ctx) {
  auto body = ctx.BodyJson();
  if (!body) return;
  if (!body->is_object()) return ctx.SendError(400, "the allowlist must be a JSON object");
  // Starting from a copy keeps the ID and creation time; items and expiry are cleared, so leaving
  // either out of the body removes it.
  CveAllowlist next = ctx.store.system_allowlist;
  next.cve_ids.clear();
  next.expires_at.reset();
  const Json items = body->value("items", Json::array());
  if (!items.is_null() && !items.is_array()) return ctx.SendError(400, "\"items\" must be a list");
  std::set<std::string> seen;
  for (const auto& item : items) {
    if (!item.is_object()) return ctx.SendError(400, "an allowlist item must be a JSON object");
    std::string id;
    if (item.contains("cve_id") && !item["cve_id"].is_null()) {
      if (!item["cve_id"].is_string()) return ctx.SendError(400, "\"cve_id\" must be a string");
      id = item["cve_id"].get<std::string>();
    }
    // An empty ID skips the duplicate test: two items without cve_id are both stored as "", but
    // the same non-empty ID twice gives 400.
    if (!id.empty() && !seen.insert(id).second) return ctx.SendError(400, "duplicate CVE ID in the allowlist: " + id);
    next.cve_ids.push_back(id);
  }
  if (body->contains("expires_at") && !(*body)["expires_at"].is_null()) {
    const Json& e = (*body)["expires_at"];
    // The type test comes first, so get runs on integers only.
    if (!e.is_number_integer() || e.get<int64_t>() < 0)
      return ctx.SendError(400, "invalid expires_at " + e.dump() + " (seconds since 1970, or 0)");
    next.expires_at = e.get<int64_t>();
  }
  next.update_time = NowTime();
  ctx.store.system_allowlist = std::move(next);
  ctx.SendEmpty(200);
}

}  // namespace

void RegisterCveAllowlist(Router& router) {
  router.Add("GET", "/system/CVEAllowlist", Access::kUser,
             [](Ctx& ctx) { ctx.SendJson(200, AllowlistJson(ctx.store.system_allowlist)); });
  router.Add("PUT", "/system/CVEAllowlist", Access::kAdmin, PutAllowlist);
}

}  // namespace skelda::devserver
