// The `projects` section: each project matched by its name, with its public flag, storage limit
// and configuration here, and its own sections (rules, webhooks, ...) from ProjectSections().
// Projects are created, never deleted.
#include <algorithm>
#include <functional>
#include <map>

#include "cmd/skelda/config_as_code/document.hpp"
#include "cmd/skelda/config_as_code/plan.hpp"
#include "cmd/skelda/config_as_code/reader.hpp"
#include "cmd/skelda/config_as_code/section.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "core/fanout.hpp"
#include "sdk/v2.0/project.hpp"
#include "sdk/v2.0/project_metadata.hpp"
#include "sdk/v2.0/quota.hpp"
#include "sdk/v2.0/registry.hpp"

namespace skelda::cmd::config_as_code {

namespace {

namespace client = sdk::client;
namespace models = sdk::models;

// Reads of the projects' settings at once: small GETs of one server, three or more per project
// (more than the pool's usual 32: a thousand projects are read in well under two seconds at 20 ms).
constexpr size_t kReadLimit = 48;

// The project metadata keys a document may hold under `config` (`public` has its own key).
const std::vector<std::string_view>& ConfigKeys() {
  static const std::vector<std::string_view> keys = {
      "auto_scan",   "enable_content_trust", "enable_content_trust_cosign",
      "prevent_vul", "retention_id",         "reuse_sys_cve_allowlist",
      "severity"};
  return keys;
}

struct ProjectDoc {
  std::string name;
  std::optional<bool> is_public;
  std::optional<int64_t> storage_limit;  // bytes, -1 for no limit
  std::optional<std::vector<std::pair<std::string, std::string>>> config;
  std::optional<std::string> proxy_cache;  // the registry it caches; "" for none
  Values sections;                         // the project's own sections the document has
};

struct ProjectState {
  models::Project project;
  models::ProjectMetadatas metadata;
  std::optional<models::Quota> quota;
  std::string proxy_cache;  // the name of the registry it caches, "" for none
  Values sections;
  std::vector<std::string> unread;  // the sections the login may not read (export only), with why
};

// Sets one metadata key of a request body; false for a key the body has no member for.
bool SetMetadata(models::ProjectMetadata& m, const std::string& key, const std::string& value) {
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

std::optional<ProjectDoc> ReadProject(Reader& r, const YAML::Node& n, const std::string& place) {
  std::vector<std::string_view> keys = {"name", "public", "storage_limit", "config", "proxy_cache"};
  for (const Section* s : ProjectSections()) keys.push_back(s->Key());
  if (!r.Map(n, place, keys)) return std::nullopt;
  if (!r.Has(n, place, "name")) return std::nullopt;
  auto name = r.Text(n["name"], place + ".name");
  if (!name) return std::nullopt;
  ProjectDoc p{.name = *name};
  r.OptBool(n, place, "public", p.is_public);
  if (const auto s = n["storage_limit"]) {
    if (auto text = r.Text(s, place + ".storage_limit")) {
      auto size = ParseSize(*text);
      if (size)
        p.storage_limit = *size;
      else
        r.Fail(s, place + ".storage_limit", size.error().Text());
    }
  }
  if (const auto c = n["config"]) {
    const std::string at = place + ".config";
    if (!c.IsMap()) {
      r.Fail(c, at, "expected a mapping");
    } else {
      p.config.emplace();
      std::set<std::string> seen;
      for (auto it = c.begin(); it != c.end(); ++it) {
        const std::string key = it->first.IsScalar() ? it->first.Scalar() : "";
        const std::string key_at = at + "." + key;
        const auto& known = ConfigKeys();
        if (std::find(known.begin(), known.end(), key) == known.end()) {
          r.Fail(it->first, key_at, key == "public" ? "set by " + place + ".public" : "unknown key");
          continue;
        }
        if (!seen.insert(key).second) {
          r.Fail(it->first, key_at, "duplicate key");
          continue;
        }
        if (auto v = r.Text(it->second, key_at)) p.config->emplace_back(key, *v);
      }
    }
  }
  if (const auto c = n["proxy_cache"])
    p.proxy_cache = c.IsNull() ? std::optional<std::string>("") : r.Text(c, place + ".proxy_cache");
  for (const Section* s : ProjectSections()) {
    const std::string key(s->Key());
    if (const auto sub = n[key]) {
      std::any value = s->Read(r, sub, place + "." + key);
      if (value.has_value()) p.sections.emplace_back(s, std::move(value));
    }
  }
  return p;
}

// The metadata a project listing carries: the keys set, as the metadata listing gives them.
models::ProjectMetadatas MetadataOf(const models::Project& p) {
  models::ProjectMetadatas out;
  if (!p.Metadata) return out;
  const models::ProjectMetadata& m = *p.Metadata;
  for (const auto& [key, value] : {std::pair{"auto_scan", &m.AutoScan},
                                   {"enable_content_trust", &m.EnableContentTrust},
                                   {"enable_content_trust_cosign", &m.EnableContentTrustCosign},
                                   {"prevent_vul", &m.PreventVul},
                                   {"public", &m.Public},
                                   {"retention_id", &m.RetentionID},
                                   {"reuse_sys_cve_allowlist", &m.ReuseSysCVEAllowlist},
                                   {"severity", &m.Severity}})
    if (!value->empty()) out[key] = *value;
  return out;
}

// The ID of the project a quota is of; 0 when it is not a project's.
int64_t QuotaProject(const models::Quota& q) {
  if (q.Ref.text.empty()) return 0;
  const auto ref = Json::parse(q.Ref.text, nullptr, false);
  return ref.is_object() && ref.contains("id") && ref["id"].is_number_integer() ? ref["id"].get<int64_t>() : 0;
}

Result<std::vector<models::Project>> ListProjects(const Source& src) {
  if (!src.scope.projects) {
    SKELDA_ASSIGN_OR_RETURN(auto listed, client::ListAllProjectPages(src.api, {}),
                            cmd::ServerWords{"failed to list projects"});
    return listed;
  }
  const auto& names = *src.scope.projects;
  std::vector<std::optional<models::Project>> found(names.size());
  std::vector<Status> done = core::RunSideBySide(names.size(), [&](size_t i) -> Status {
    auto got = client::GetProject(src.api, names[i], true);
    if (got) {
      found[i] = std::move(got->Payload);
      return Ok();
    }
    if (got.error().Is(ErrorKind::kNotFound) && !src.scope.missing_projects_fail) return Ok();
    if (got.error().Is(ErrorKind::kNotFound)) return Error("project " + names[i] + " not found", ErrorKind::kNotFound);
    return cmd::WrapServerMsg("failed to get project " + names[i], got.error());
  });
  std::vector<models::Project> projects;
  for (size_t i = 0; i < names.size(); ++i) {
    SKELDA_RETURN_IF_ERROR(done[i]);
    if (found[i]) projects.push_back(std::move(*found[i]));
  }
  return projects;
}

class Projects final : public SectionOf<std::vector<ProjectDoc>, std::vector<ProjectState>> {
 public:
  std::string_view Key() const override { return "projects"; }
  Json Schema() const override {
    using namespace schema;
    Json config;
    for (const auto key : ConfigKeys())
      config[std::string(key)] = Text("The project's " + std::string(key) + " setting.");
    Json size{
        {"anyOf", Json::array({Json{{"const", -1}},
                               Json{{"type", "string"}, {"pattern", "^(-1|[0-9]{1,15}(B|KiB|MiB|GiB|TiB))$|\\$\\{"}}})},
        {"description", "The quota's hard limit: a whole number with B, KiB, MiB, GiB or TiB, or -1 for none."}};
    Json properties{
        {"name", Text("The project's name.")},
        {"public", Bool("Whether anyone may pull from it.")},
        {"storage_limit", std::move(size)},
        {"config", Object("The project's settings, as skelda project config list shows them.", std::move(config))},
        {"proxy_cache", Json{{"type", Json::array({"string", "null"})},
                             {"description", "The registry it is a proxy cache of (set when it is created)."}}}};
    for (const Section* s : ProjectSections()) properties[std::string(s->Key())] = s->Schema();
    return ListOf(Object("A project, matched by name; never deleted.", std::move(properties), {"name"}),
                  "The projects.");
  }

 protected:
  std::optional<std::vector<ProjectDoc>> ReadDoc(Reader& r, const YAML::Node& n,
                                                 const std::string& place) const override {
    return r.List<ProjectDoc>(
        n, place, ReadProject, [](const ProjectDoc& p) { return p.name; }, "project name ");
  }

  // Every project's reads side by side in one pool: its own sections, its quota (from one listing
  // of them all when every project is read) and its proxy cache's registry. The metadata comes
  // with the project listing.
  Result<std::vector<ProjectState>> FetchHave(const Source& src) const override {
    const bool every = !src.scope.projects;
    std::optional<Result<std::vector<models::Project>>> projects;
    std::optional<Result<std::vector<models::Quota>>> quotas;
    core::RunSideBySide(every ? 2 : 1, [&](size_t i) -> Status {
      if (i == 0)
        projects = ListProjects(src);
      else
        quotas = client::ListAllQuotas(src.api, {.Reference = "project"});
      return Ok();
    });
    SKELDA_RETURN_IF_ERROR(*projects);
    if (quotas) SKELDA_RETURN_IF_ERROR(*quotas, cmd::ServerWords{"failed to list quotas"});
    std::vector<ProjectState> states;
    std::map<int64_t, size_t> by_id;
    for (auto& p : **projects) {
      by_id[p.ProjectID] = states.size();
      ProjectState s{.metadata = MetadataOf(p)};
      s.project = std::move(p);
      states.push_back(std::move(s));
    }
    if (quotas)
      for (const auto& q : **quotas)
        if (auto it = by_id.find(QuotaProject(q)); it != by_id.end() && !states[it->second].quota)
          states[it->second].quota = q;

    const auto& subs = ProjectSections();
    for (auto& s : states) s.sections.resize(subs.size());
    std::vector<std::function<Status()>> reads;
    for (auto& s : states) {
      const std::string& name = s.project.Name;
      if (!quotas)
        reads.push_back([&src, &s, &name]() -> Status {
          SKELDA_ASSIGN_OR_RETURN(const auto found,
                                  client::ListAllQuotas(src.api, {.Reference = "project",
                                                                  .ReferenceID = std::to_string(s.project.ProjectID)}),
                                  cmd::ServerWords{"failed to read the quota of project " + name});
          if (!found.empty()) s.quota = found.front();
          return Ok();
        });
      if (s.project.RegistryID != 0)
        reads.push_back([&src, &s, &name]() -> Status {
          SKELDA_ASSIGN_OR_RETURN(auto registry, client::GetRegistry(src.api, s.project.RegistryID),
                                  cmd::ServerWords{"failed to read the proxy cache of project " + name});
          s.proxy_cache = std::move(registry.Payload.Name);
          return Ok();
        });
      for (size_t k = 0; k < subs.size(); ++k)
        reads.push_back([&src, &s, &subs, k]() -> Status {
          auto have = subs[k]->Fetch(Source{src.api, src.scope, &s.project});
          if (!have && src.scope.skip_forbidden && have.error().Status() == 403) {
            s.unread.push_back(std::string(subs[k]->Key()) + ": this login may not read it (" + have.error().Text() +
                               ")");
            return Ok();
          }
          SKELDA_RETURN_IF_ERROR(have);
          s.sections[k] = {subs[k], std::move(*have)};
          return Ok();
        });
    }
    for (const Status& done : core::RunSideBySide(
             reads.size(), [&](size_t i) { return reads[i](); }, kReadLimit))
      SKELDA_RETURN_IF_ERROR(done);
    return states;
  }

  std::vector<ProjectDoc> DocOf(const std::vector<ProjectState>& have, Notes& notes) const override {
    std::vector<ProjectDoc> out;
    for (const auto& s : have) out.push_back(ProjectDocument(s, notes));
    return out;
  }

  Json WriteDoc(const std::vector<ProjectDoc>& value) const override {
    Json projects = Json::array();
    for (const auto& p : value) {
      Json o;
      o["name"] = p.name;
      if (p.is_public) o["public"] = *p.is_public;
      if (p.storage_limit) o["storage_limit"] = *p.storage_limit < 0 ? Json(-1) : Json(FormatSize(*p.storage_limit));
      if (p.config) {
        Json c = Json::object();
        for (const auto& [k, v] : *p.config) c[k] = v;
        o["config"] = std::move(c);
      }
      if (p.proxy_cache && !p.proxy_cache->empty()) o["proxy_cache"] = *p.proxy_cache;
      for (const Section* s : ProjectSections())
        if (const std::any* v = Find(p.sections, *s)) o[std::string(s->Key())] = s->Write(*v);
      projects.push_back(std::move(o));
    }
    return projects;
  }

  void NarrowDoc(const std::vector<ProjectDoc>& want, ReadScope& scope) const override {
    if (!scope.projects) scope.projects.emplace();
    for (const auto& p : want) scope.projects->push_back(p.name);
  }

  void DiffDoc(const std::vector<ProjectDoc>& want, const std::vector<ProjectState>* have,
               Planner& plan) const override {
    for (const auto& p : want) {
      const ProjectState* s = nullptr;
      if (have)
        for (const auto& h : *have)
          if (h.project.Name == p.name) s = &h;
      if (s)
        Update(p, *s, plan);
      else
        Create(p, plan);
    }
  }

 private:
  static ProjectDoc ProjectDocument(const ProjectState& s, Notes& notes) {
    ProjectDoc p{.name = s.project.Name};
    auto pub = s.metadata.find("public");
    p.is_public = pub != s.metadata.end() && pub->second == "true";
    p.storage_limit = -1;
    if (s.quota) {
      auto hard = s.quota->Hard.find("storage");
      if (hard != s.quota->Hard.end()) p.storage_limit = hard->second;
    }
    p.config.emplace();
    for (const auto& [key, value] : s.metadata) {
      const auto& keys = ConfigKeys();
      if (std::find(keys.begin(), keys.end(), key) != keys.end())
        p.config->emplace_back(key, value);
      else if (key != "public")
        notes.unrepresented.push_back("project " + p.name + ": config." + key + " is not a key of the document");
    }
    p.proxy_cache = s.proxy_cache;
    for (const auto& why : s.unread) notes.unrepresented.push_back("project " + p.name + ": " + why);
    for (const auto& [sub, have] : s.sections) {
      if (!sub) continue;  // not read
      const size_t before = notes.unrepresented.size();
      p.sections.emplace_back(sub, sub->Export(have, notes));
      for (size_t i = before; i < notes.unrepresented.size(); ++i)
        notes.unrepresented[i] = "project " + p.name + ": " + notes.unrepresented[i];
    }
    return p;
  }

  static void Create(const ProjectDoc& p, Planner& plan) {
    models::ProjectReq req;
    req.ProjectName = p.name;
    req.Public = p.is_public;
    if (p.storage_limit) req.StorageLimit = *p.storage_limit;
    if (p.config && !p.config->empty()) {
      req.Metadata.emplace();
      for (const auto& [k, v] : *p.config) SetMetadata(*req.Metadata, k, v);
    }
    // A proxy cache is made after its registry, and names it by the ID it has then.
    const std::string registry = p.proxy_cache.value_or("");
    const int created =
        plan.AddAfter(registry.empty() ? -1 : plan.Provided("registry " + registry), '+', "project " + p.name,
                      registry.empty() ? "" : "proxy cache of registry " + registry,
                      [req, registry](const client::SkeldaAPI& api) mutable -> Status {
                        if (!registry.empty()) {
                          SKELDA_ASSIGN_OR_RETURN(const auto found, client::FindRegistryByName(api, registry));
                          if (!found) return Error("registry " + registry + " not found", ErrorKind::kNotFound);
                          req.RegistryID = found->ID;
                        }
                        SKELDA_TRY(client::CreateProject(api, req));
                        return Ok();
                      });
    Planner::Within within(plan, p.name, created);
    for (const auto& [sub, value] : p.sections) sub->Diff(value, nullptr, plan);
  }

  static void Update(const ProjectDoc& p, const ProjectState& s, Planner& plan) {
    Notes unused;
    const ProjectDoc have = ProjectDocument(s, unused);
    const std::string what = "project " + p.name;
    // Public and config go in one metadata update.
    Fields meta;
    models::ProjectMetadataReq req;
    req.Metadata.emplace();
    meta.Compare("public", p.is_public, *have.is_public, ShowBool);
    if (p.is_public && *p.is_public != *have.is_public) SetMetadata(*req.Metadata, "public", ShowBool(*p.is_public));
    if (p.config) {
      for (const auto& [key, value] : *p.config) {
        auto it = s.metadata.find(key);
        if (it != s.metadata.end() && it->second == value) continue;
        meta.Add("config." + key + " " + (it == s.metadata.end() ? "null" : Quoted(it->second)) + " -> " +
                 Quoted(value));
        SetMetadata(*req.Metadata, key, value);
      }
    }
    if (!meta.Empty())
      plan.Add('~', what, meta.Text(), Sends([req, name = p.name](const client::SkeldaAPI& api) {
                 return client::UpdateProject(api, name, true, req);
               }));
    if (p.storage_limit && *p.storage_limit != *have.storage_limit) {
      const std::string detail =
          "storage_limit " + FormatSize(*have.storage_limit) + " -> " + FormatSize(*p.storage_limit);
      const int64_t quota_id = s.quota ? s.quota->ID : 0;
      plan.Add('~', what, detail, [quota_id, limit = *p.storage_limit](const client::SkeldaAPI& api) -> Status {
        if (quota_id == 0) return Error("the project has no quota");
        models::QuotaUpdateReq update;
        update.Hard["storage"] = limit;
        SKELDA_TRY(client::UpdateQuota(api, quota_id, update));
        return Ok();
      });
    }
    if (p.proxy_cache && *p.proxy_cache != s.proxy_cache) {
      // The server keeps a project's proxy cache for its whole life: shown, and refused.
      auto show = [](const std::string& r) { return r.empty() ? std::string("null") : Quoted(r); };
      plan.Add('~', what, "proxy_cache " + show(s.proxy_cache) + " -> " + show(*p.proxy_cache),
               [](const client::SkeldaAPI&) -> Status {
                 return Error("the proxy cache of a project cannot be changed: it is set when the project is created");
               });
    }
    Planner::Within within(plan, p.name, -1);
    for (const auto& [sub, value] : p.sections) sub->Diff(value, Find(s.sections, *sub), plan);
  }
};

}  // namespace

const Section& ProjectsSection() {
  static const Projects section;
  return section;
}

}  // namespace skelda::cmd::config_as_code
