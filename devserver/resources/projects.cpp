// Projects: create, exists check, list, get, update, delete, summary; shared project lookups.
#include <algorithm>
#include <regex>

#include "devserver/resources/resources.hpp"

namespace skelda::devserver {
namespace {

// Serves the project endpoints and supplies the project lookup, access and metadata rules that
// other resources share. Handlers for a single project go through ReadableProject or
// WritableProject, which resolve the reference, check access and send the error themselves.
// Creating and updating work on local copies and write to the store only after the last check, so
// a refused request leaves no partial change. Metadata is kept as text in a map, and whether a
// project is public is one of its entries. Listing uses the store's name index when it is fresh
// and otherwise collects and sorts the projects.
bool ValidProjectName(const std::string& name) {
  // regex_match must cover the whole name, which gives 1 to 255 characters starting with a
  // lower-case letter or a digit. "my-app.1" passes, while "-app" and "App" do not. The static
  // keeps the pattern from being compiled on every call.
  static const std::regex kName("[a-z0-9][a-z0-9._-]{0,254}");
  return std::regex_match(name, kName);
}

// The values of these keys are stored as the text "true" or "false". MetadataValue refuses a key
// that is neither listed here nor named in its own branches, so a new boolean key has to be added
// here.
const std::vector<std::string> kBoolKeys = {"public", "auto_scan", "prevent_vul",
                                            "reuse_sys_cve_allowlist", "enable_content_trust",
                                            "enable_content_trust_cosign"};
const std::vector<std::string> kSeverities = {"none", "low", "medium", "high", "critical"};

bool Contains(const std::vector<std::string>& list, const std::string& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

// Turns a JSON value into the text that is stored and checks it against its key. true becomes
// "true" and 5 becomes "5", while 1.5, null, arrays and objects are refused. On nullopt the 400
// has already been sent, so the caller must just return.
std::optional<std::string> MetadataValue(Ctx& ctx, const std::string& key, const Json& value) {
  std::string text;
  if (value.is_string()) text = value.get<std::string>();
  else if (value.is_boolean()) text = value.get<bool>() ? "true" : "false";
  else if (value.is_number_integer()) text = std::to_string(value.get<int64_t>());
  else {
    ctx.SendError(400, "invalid value of metadata " + key);
    return std::nullopt;
  }
  if (Contains(kBoolKeys, key)) {
    if (text != "true" && text != "false") {
      ctx.SendError(400, "invalid value of metadata " + key + ": " + text + " (true or false)");
      return std::nullopt;
    }
  } else if (key == "severity") {
    // The match is exact, so "high" is accepted and "High" is not.
    if (!Contains(kSeverities, text)) {
      ctx.SendError(400, "invalid severity: " + text);
      // Of the remaining keys, only retention_id and proxy_speed_kb are known, and they take
      // whatever text the conversion above produced.
      return std::nullopt;
    }
  } else if (key != "retention_id" && key != "proxy_speed_kb") {
    ctx.SendError(400, "unknown metadata key: " + key);
    return std::nullopt;
  }
  return text;
}

// Adds or replaces entries of the map from a JSON object and leaves keys that are not mentioned
// alone. A null counts as nothing to merge and succeeds. On false the error has been sent and the
// map is unchanged.
bool MergeMetadata(Ctx& ctx, const Json& metadata, std::map<std::string, std::string>& into) {
  if (metadata.is_null()) return true;
  if (!metadata.is_object()) {
    ctx.SendError(400, "\"metadata\" must be a JSON object");
    return false;
  }
  // Entries are collected in a copy, because a bad entry may come after good ones. With
  // {"auto_scan": "true", "severity": "bad"} the early return drops both.
  auto next = into;
  for (const auto& [key, value] : metadata.items()) {
    // An empty string means no change: the key keeps its present value and is not checked, even if
    // it is unknown.
    if (value.is_string() && value.get<std::string>().empty()) continue;
    auto text = MetadataValue(ctx, key, value);
    if (!text) return false;
    next[key] = *text;
  }
  into = std::move(next);
  return true;
}

// An administrator, the owner, or anyone at all when the project is public may read. The user
// pointer is tested first, so a request without a user is allowed here.
bool CanRead(const Ctx& ctx, const Project& project) {
  return ctx.IsAdmin() || project.IsPublic() || (ctx.user && ctx.user->id == project.owner_id);
}

// Resolves a project reference and checks read access. Null means that a 400, 403 or 404 has
// already been sent. A valid result points to the project in the store, so changes made through it
// are changes to the stored project.
Project* ReadableProject(Ctx& ctx, const std::string& ref, ProjectRef kind) {
  Project* p = nullptr;
  std::string header = ctx.Header("X-Is-Resource-Name");
  // With kHeader and no header, "42" is taken as an ID and "library" as a name. Header "true"
  // makes "42" a name, and "false" turns "library" into a 400 below. The kName kind looks up by
  // name whatever the header says.
  bool by_name = kind == ProjectRef::kName || header == "true" ||
                 (header != "false" && !ParseInt(ref).has_value());
  if (by_name) {
    p = ctx.store.FindProjectByName(ref);
  } else {
    auto id = ParseInt(ref);
    if (!id) {
      ctx.SendError(400, "invalid project ID: " + ref);
      return nullptr;
    }
    p = ctx.store.FindProject(*id);
  }
  if (!p) {
    ctx.SendError(404, "project " + ref + " not found");
    return nullptr;
  }
  if (!CanRead(ctx, *p)) {
    ctx.SendError(403, "forbidden: no access to project " + ref);
    return nullptr;
  }
  return p;
}

// Narrows ReadableProject to the owner and administrators, so a public project that anyone can
// read still gives others a 403. As there, null means that the answer has been sent.
Project* WritableProject(Ctx& ctx, const std::string& ref, ProjectRef kind) {
  Project* p = ReadableProject(ctx, ref, kind);
  // For callers who are not administrators the user is dereferenced without a null test, so the
  // route must require a signed-in user, as the routes using it here do.
  if (p && !ctx.IsAdmin() && ctx.user->id != p->owner_id) {
    ctx.SendError(403, "forbidden: only the owner or an administrator may change project " + ref);
    return nullptr;
  }
  return p;
}

// Builds the project as one particular viewer sees it: the same project gives different role
// fields to its owner and to another user. The viewer may be null and then has no role.
Json ProjectJson(Store& store, const Project& p, const User* viewer) {
  bool role = viewer && (viewer->sysadmin || viewer->id == p.owner_id);
  Json metadata = Json::object();
  for (const auto& [k, v] : p.metadata) metadata[k] = v;
  Json j{{"project_id", p.id},
         {"owner_id", p.owner_id},
         {"name", p.name},
         {"creation_time", p.creation_time},
         {"update_time", p.update_time},
         {"deleted", false},
         {"owner_name", p.owner_name},
         {"togglable", role},
         {"current_user_role_id", role ? 1 : 0},
         {"current_user_role_ids", role ? Json::array({1}) : Json::array()},
         {"repo_count", static_cast<int64_t>(store.RepositoriesOf(p.id).size())},
         {"metadata", metadata},
         {"cve_allowlist", Json{{"id", p.id},
                                {"project_id", p.id},
                                {"items", Json::array()},
                                {"creation_time", p.creation_time},
                                {"update_time", p.update_time}}}};
  // An ID of 0 stands for no registry, and the member is then left out rather than sent as 0.
  if (p.registry_id) j["registry_id"] = p.registry_id;
  return j;
}

namespace {

// Fields for `q` and `sort` on projects: "public" reads the metadata.
std::optional<Json> ProjectField(const Json& record, const std::string& key) {
  // The indexing is on a const object, where a missing key is not allowed, so contains has to come
  // first at each level.
  if (key == "public" && record.contains("metadata") && record["metadata"].contains("public"))
    return record["metadata"]["public"];
  if (record.contains(key)) return record.at(key);
  return std::nullopt;
}

void ListProjects(Ctx& ctx) {
  auto name = ctx.Query("name").value_or("");
  auto owner = ctx.Query("owner").value_or("");
  auto pub = ctx.Query("public");
  // An empty "public" parameter counts as not given, here and in the filter below.
  if (pub && *pub != "true" && *pub != "false" && !pub->empty())
    return ctx.SendError(400, "invalid public: " + *pub);
  std::function<Json(const Project&)> to_json = [&](const Project& p) {
    return ProjectJson(ctx.store, p, ctx.user);
  };
  auto& store = ctx.store;
  // An administrator's unfiltered listing is the name index itself: a page is read by position.
  bool unfiltered = name.empty() && owner.empty() && (!pub || pub->empty());
  // CanRead holds for every project when the caller is an administrator, so with no other filter
  // nothing in the index would be dropped. That lets the total come from its size and entries be
  // fetched one by one. A stale index must not be used, hence the freshness check.
  if (ctx.IsAdmin() && unfiltered && store.ProjectIndexFresh()) {
    std::function<Project*(size_t)> at = [&](size_t i) { return store.projects_by_name[i]; };
    return SendList<Project>(ctx, store.projects_by_name.size(), at, to_json, ProjectField);
  }
  std::vector<Project*> items;
  // All filters sit in this one function, so the three ways of finding candidates below apply the
  // same access rule and the same conditions.
  auto keep = [&](Project& p) {
    if (!CanRead(ctx, p)) return;
    if (!name.empty() && p.name != name) return;
    if (!owner.empty() && p.owner_name != owner) return;
    if (pub && !pub->empty() && p.IsPublic() != (*pub == "true")) return;
    items.push_back(&p);
  };
  // Names are unique, as CreateProject refuses duplicates, so a name filter leaves at most one
  // candidate and needs no scan. The other filters still apply to it.
  if (!name.empty()) {
    if (auto* p = store.FindProjectByName(name)) keep(*p);
  } else if (store.ProjectIndexFresh()) {
    for (auto* p : store.projects_by_name) keep(*p);
  } else {
    for (auto& [id, p] : store.projects) keep(p);
    // Without a fresh index the name order has to be made here. Sorting after the filter compares
    // only the projects that were kept.
    auto by_name = [](const Project* a, const Project* b) { return a->name < b->name; };
    std::sort(items.begin(), items.end(), by_name);
  }
  SendList<Project>(ctx, items, to_json, ProjectField);
}

void CreateProject(Ctx& ctx) {
  auto body = ctx.BodyJson();
  if (!body) return;
  if (!body->is_object()) return ctx.SendError(400, "the project must be a JSON object");
  const Json& b = *body;
  if (!b.contains("project_name") || !b["project_name"].is_string())
    return ctx.SendError(400, "project_name is required");
  Project p;
  p.name = b["project_name"].get<std::string>();
  if (!ValidProjectName(p.name)) return ctx.SendError(400, "invalid project name: " + p.name);
  if (ctx.store.FindProjectByName(p.name))
    return ctx.SendError(409, "the project named " + p.name + " already exists");
  // The top-level flag is written first and the metadata merged over it, so {"public": true,
  // "metadata": {"public": "false"}} creates a private project.
  if (b.contains("public") && !b["public"].is_null()) {
    if (!b["public"].is_boolean()) return ctx.SendError(400, "\"public\" must be a boolean");
    p.metadata["public"] = b["public"].get<bool>() ? "true" : "false";
  }
  if (b.contains("metadata") && !MergeMetadata(ctx, b["metadata"], p.metadata)) return;
  // Every new project gets an explicit "public" entry, private unless the request says otherwise.
  if (!p.metadata.count("public")) p.metadata["public"] = "false";
  // -1 means no limit and is also the smallest value accepted.
  int64_t storage_limit = -1;
  if (b.contains("storage_limit") && !b["storage_limit"].is_null()) {
    if (!b["storage_limit"].is_number_integer() || b["storage_limit"].get<int64_t>() < -1)
      return ctx.SendError(400, "invalid storage_limit");
    storage_limit = b["storage_limit"].get<int64_t>();
  }
  if (b.contains("registry_id") && !b["registry_id"].is_null()) {
    if (!b["registry_id"].is_number_integer()) return ctx.SendError(400, "invalid registry_id");
    p.registry_id = b["registry_id"].get<int64_t>();
    // A registry ID of 0 means none and is not looked up. Any other ID must exist already.
    if (p.registry_id && !ctx.store.FindRegistry(p.registry_id))
      return ctx.SendError(400, "registry " + std::to_string(p.registry_id) + " not found");
  }
  // The ID is drawn only after all checks, so a refused request does not use one up.
  p.id = ctx.store.NextId("project");
  p.owner_id = ctx.user->id;
  p.owner_name = ctx.user->username;
  p.creation_time = p.update_time = NowTime();
  ctx.store.InsertProject(p);
  // The quota belongs to the ID drawn above and shares the project's creation time.
  ctx.store.AddQuota(p.id, storage_limit, p.creation_time);
  ctx.store.AddLog(p.id, ctx.Username(), p.name, "project", "create");
  ctx.res.set_header("Location", "/api/v2.0/projects/" + std::to_string(p.id));
  ctx.SendEmpty(201);
}

void UpdateProject(Ctx& ctx) {
  auto* p = WritableProject(ctx, ctx.Param("project"), ProjectRef::kHeader);
  if (!p) return;
  auto body = ctx.BodyJson();
  if (!body) return;
  if (!body->is_object()) return ctx.SendError(400, "the project must be a JSON object");
  // Changes go to a copy, because the storage limit checked further down can still refuse the
  // request after the metadata was merged.
  auto metadata = p->metadata;
  if (body->contains("public") && (*body)["public"].is_boolean())
    metadata["public"] = (*body)["public"].get<bool>() ? "true" : "false";
  if (body->contains("metadata") && !MergeMetadata(ctx, (*body)["metadata"], metadata)) return;
  // Left empty when the request gives no limit, which keeps the present quota. A default of -1
  // would silently lift it.
  std::optional<int64_t> storage_limit;
  if (body->contains("storage_limit") && !(*body)["storage_limit"].is_null()) {
    if (!(*body)["storage_limit"].is_number_integer() || (*body)["storage_limit"].get<int64_t>() < -1)
      return ctx.SendError(400, "invalid storage_limit");
    storage_limit = (*body)["storage_limit"].get<int64_t>();
  }
  p->metadata = std::move(metadata);
  p->update_time = NowTime();
  if (storage_limit) {
    auto* quota = ctx.store.QuotaOf(p->id);
    // A project without a quota gets one here, and the -1 is replaced by the requested limit
    // straight away.
    if (!quota) quota = &ctx.store.AddQuota(p->id, -1, p->update_time);
    quota->hard_storage = *storage_limit;
    quota->update_time = p->update_time;
  }
  ctx.SendEmpty(200);
}

void DeleteProject(Ctx& ctx) {
  auto* p = WritableProject(ctx, ctx.Param("project"), ProjectRef::kHeader);
  if (!p) return;
  // Repositories must be removed first; the 412 leaves the project and its contents as they are.
  if (!ctx.store.RepositoriesOf(p->id).empty())
    return ctx.SendError(412, "the project " + p->name + " contains repositories and can not be deleted");
  ctx.store.RemoveProject(p->id);
  ctx.SendEmpty(200);
}

void ProjectSummary(Ctx& ctx) {
  auto* p = ReadableProject(ctx, ctx.Param("project"), ProjectRef::kHeader);
  if (!p) return;
  auto repos = ctx.store.RepositoriesOf(p->id);
  const auto* quota = ctx.store.QuotaOf(p->id);
  // A project without a quota is reported as unlimited, the same -1 that CreateProject uses by
  // default.
  int64_t hard = quota ? quota->hard_storage : -1;
  Json j{{"repo_count", static_cast<int64_t>(repos.size())},
         {"project_admin_count", 1},
         {"maintainer_count", 0},
         {"developer_count", 0},
         {"guest_count", 0},
         {"limited_guest_count", 0},
         {"quota", Json{{"hard", Json{{"storage", hard}}}, {"used", Json{{"storage", ctx.store.StorageUsed(p->id)}}}}}};
  // The "registry" member appears only when the project's registry is found in the store.
  if (auto* r = ctx.store.FindRegistry(p->registry_id)) {
    j["registry"] = Json{{"id", r->id}, {"name", r->name}, {"url", r->url}, {"type", r->type}};
  }
  ctx.SendJson(200, j);
}

}  // namespace

void RegisterProjects(Router& router) {
  // The handler is registered as read-only, so it must not start changing the store.
  router.Add("GET", "/projects", Access::kUser, ListProjects, /*read_only=*/true);
  router.Add("POST", "/projects", Access::kUser, CreateProject);
  // An existence check by exact name: the status alone, 200 or 404, carries the result.
  router.Add("HEAD", "/projects", Access::kUser, [](Ctx& ctx) {
    auto name = ctx.Query("project_name").value_or("");
    if (name.empty()) return ctx.SendError(400, "project_name is required");
    ctx.SendEmpty(ctx.store.FindProjectByName(name) ? 200 : 404);
  });
  router.Add("GET", "/projects/{project}", Access::kUser, [](Ctx& ctx) {
    if (auto* p = ReadableProject(ctx, ctx.Param("project"), ProjectRef::kHeader))
      ctx.SendJson(200, ProjectJson(ctx.store, *p, ctx.user));
  });
  router.Add("PUT", "/projects/{project}", Access::kUser, UpdateProject);
  router.Add("DELETE", "/projects/{project}", Access::kUser, DeleteProject);
  router.Add("GET", "/projects/{project}/summary", Access::kUser, ProjectSummary);
}

}  // namespace skelda::devserver
