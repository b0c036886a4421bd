// The `registries` section: the replication endpoints, matched by name, with their credential; the
// secret is never exported (a `${REGISTRY_<NAME>_SECRET}` variable stands in for it). A registry
// that a project uses as its proxy cache is never deleted.
#include <algorithm>
#include <map>

#include "cmd/skelda/config_as_code/plan.hpp"
#include "cmd/skelda/config_as_code/reader.hpp"
#include "cmd/skelda/config_as_code/section.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "sdk/v2.0/client/paging.hpp"
#include "sdk/v2.0/project.hpp"
#include "sdk/v2.0/registry.hpp"

namespace skelda::cmd::config_as_code {

namespace {

namespace client = sdk::client;
namespace models = sdk::models;

struct CredentialDoc {
  std::optional<std::string> type;
  std::optional<std::string> access_key;
  std::optional<std::string> access_secret;  // from a document: sent, never written or shown
  std::string secret_variable;               // from export: the variable written in its place
};

struct RegistryDoc {
  std::string name;
  std::string type;
  std::string url;
  std::optional<std::string> description;
  std::optional<bool> insecure;
  std::optional<CredentialDoc> credential;
};

struct RegistriesState {
  std::vector<models::Registry> registries;
  std::map<int64_t, std::vector<std::string>> proxy_cache_of;  // registry ID → projects using it
};

std::optional<RegistryDoc> ReadRegistry(Reader& r, const YAML::Node& n, const std::string& place) {
  if (!r.Map(n, place, {"name", "type", "url", "description", "insecure", "credential"})) return std::nullopt;
  bool ok = true;
  for (const char* key : {"name", "type", "url"}) ok = r.Has(n, place, key) && ok;
  if (!ok) return std::nullopt;
  auto name = r.Text(n["name"], place + ".name");
  auto type = r.Text(n["type"], place + ".type");
  auto url = r.Text(n["url"], place + ".url");
  if (!name || !type || !url) return std::nullopt;
  RegistryDoc value{.name = *name, .type = *type, .url = *url};
  r.OptText(n, place, "description", value.description);
  r.OptBool(n, place, "insecure", value.insecure);
  if (const auto c = n["credential"]) {
    const std::string at = place + ".credential";
    if (!r.Map(c, at, {"type", "access_key", "access_secret"})) return std::nullopt;
    CredentialDoc cred;
    r.OptText(c, at, "type", cred.type);
    r.OptText(c, at, "access_key", cred.access_key);
    r.OptText(c, at, "access_secret", cred.access_secret);
    value.credential = cred;
  }
  return value;
}

RegistryDoc RegistryDocument(const models::Registry& r, Notes* notes) {
  RegistryDoc value{.name = r.Name, .type = r.Type, .url = r.URL, .description = r.Description, .insecure = r.Insecure};
  if (r.Credential && (!r.Credential->AccessKey.empty() || !r.Credential->AccessSecret.empty())) {
    CredentialDoc cred{.type = r.Credential->Type, .access_key = r.Credential->AccessKey};
    if (!r.Credential->AccessSecret.empty() && notes)
      cred.secret_variable = SecretVariable(*notes, "REGISTRY", r.Name, "SECRET");
    value.credential = cred;
  }
  return value;
}

class Registries final : public SectionOf<std::vector<RegistryDoc>, RegistriesState> {
 public:
  std::string_view Key() const override { return "registries"; }
  Json Schema() const override {
    using namespace schema;
    Json credential = Object("The credential the server uses at the endpoint.",
                             {{"type", Text("The credential type: basic, oauth, secret, ...")},
                              {"access_key", Text("The user or key ID.")},
                              {"access_secret", Text("The secret: a ${NAME} variable; never exported.")}});
    return ListOf(Object("A registry endpoint, matched by name.",
                         {{"name", Text("The endpoint's name.")},
                          {"type", Text("The provider type (docker-hub, harbor, quay, ...); it cannot be changed.")},
                          {"url", Text("The endpoint's URL.")},
                          {"description", Text("What it is for.")},
                          {"insecure", Bool("Whether the server skips checking the endpoint's certificate.")},
                          {"credential", std::move(credential)}},
                         {"name", "type", "url"}),
                  "The registry endpoints (replication and proxy caches).");
  }
  bool Prunable() const override { return true; }

 protected:
  std::optional<std::vector<RegistryDoc>> ReadDoc(Reader& r, const YAML::Node& n,
                                                  const std::string& place) const override {
    return r.List<RegistryDoc>(
        n, place, ReadRegistry, [](const RegistryDoc& s) { return s.name; }, "registry name ");
  }

  Result<RegistriesState> FetchHave(const Source& src) const override {
    RegistriesState state;
    SKELDA_ASSIGN_OR_RETURN(state.registries,
                            client::ListAll<models::Registry>(src.api, client::kListRegistries, client::Params()),
                            cmd::ServerWords{"failed to list registries"});
    // Which registries serve as a proxy cache, so that none of those is deleted.
    SKELDA_ASSIGN_OR_RETURN(const auto projects, client::ListAllProjectPages(src.api, {}),
                            cmd::ServerWords{"failed to list projects"});
    for (const auto& p : projects)
      if (p.RegistryID != 0) state.proxy_cache_of[p.RegistryID].push_back(p.Name);
    return state;
  }

  std::vector<RegistryDoc> DocOf(const RegistriesState& have, Notes& notes) const override {
    std::vector<RegistryDoc> out;
    for (const auto& r : have.registries) out.push_back(RegistryDocument(r, &notes));
    return out;
  }

  Json WriteDoc(const std::vector<RegistryDoc>& value) const override {
    Json list = Json::array();
    for (const auto& r : value) {
      Json o;
      o["name"] = r.name;
      o["type"] = r.type;
      o["url"] = r.url;
      if (r.description) o["description"] = *r.description;
      if (r.insecure) o["insecure"] = *r.insecure;
      if (r.credential) {
        Json c = Json::object();
        if (r.credential->type) c["type"] = *r.credential->type;
        if (r.credential->access_key) c["access_key"] = *r.credential->access_key;
        if (!r.credential->secret_variable.empty()) c["access_secret"] = VariableJson(r.credential->secret_variable);
        o["credential"] = std::move(c);
      }
      list.push_back(std::move(o));
    }
    return list;
  }

  void DiffDoc(const std::vector<RegistryDoc>& want, const RegistriesState* have_or_null,
               Planner& plan) const override {
    const auto& have = OrNone(have_or_null);
    for (const auto& w : want) {
      const auto* it = FindNamed(have.registries, w.name);
      if (!it) {
        std::optional<models::RegistryCredential> credential;
        if (w.credential)
          credential = models::RegistryCredential{.AccessKey = w.credential->access_key.value_or(""),
                                                  .AccessSecret = w.credential->access_secret.value_or(""),
                                                  .Type = w.credential->type.value_or("basic")};
        const models::Registry r = models::NewRegistry(w.name, w.type, w.url, w.description.value_or(""),
                                                       w.insecure.value_or(false), std::move(credential));
        plan.Provide("registry " + w.name,
                     plan.Add('+', "registry " + w.name, "",
                              Sends([r](const client::SkeldaAPI& api) { return client::CreateRegistry(api, r); })));
        continue;
      }
      const RegistryDoc h = RegistryDocument(*it, nullptr);
      Fields f;
      if (w.type != h.type) f.Add("type " + Quoted(h.type) + " -> " + Quoted(w.type) + " (cannot be changed)");
      f.Compare("url", std::optional(w.url), h.url, Quoted);
      f.Compare("description", w.description, *h.description, Quoted);
      f.Compare("insecure", w.insecure, *h.insecure, ShowBool);
      const CredentialDoc none_cred;
      const CredentialDoc& hc = h.credential ? *h.credential : none_cred;
      if (w.credential) {
        f.Compare("credential.type", w.credential->type, hc.type.value_or(""), Quoted);
        f.Compare("credential.access_key", w.credential->access_key, hc.access_key.value_or(""), Quoted);
      }
      if (f.Empty()) continue;
      // A secret the server never shows is sent with any other change of its registry.
      const CredentialDoc& wc = w.credential ? *w.credential : none_cred;
      const models::RegistryUpdate update =
          models::RegistryUpdateOf(w.name, w.url, w.description, w.insecure, wc.type, wc.access_key, wc.access_secret);
      const bool type_changed = w.type != h.type;
      plan.Add('~', "registry " + w.name, f.Text(),
               [id = it->ID, update, type_changed](const client::SkeldaAPI& api) -> Status {
                 if (type_changed)
                   return Error("the type of a registry cannot be changed: delete it and create it anew");
                 SKELDA_TRY(client::UpdateRegistry(api, id, update));
                 return Ok();
               });
    }
    DeleteUnlisted(
        plan, Key(), want, have.registries, "registry ",
        [](const models::Registry& h) {
          return Sends([id = h.ID](const client::SkeldaAPI& api) { return client::DeleteRegistry(api, id); });
        },
        [&](const models::Registry& h) -> std::optional<std::string> {
          auto used = have.proxy_cache_of.find(h.ID);
          if (used == have.proxy_cache_of.end()) return std::nullopt;
          std::string projects;
          for (const auto& p : used->second) projects += (projects.empty() ? "" : ", ") + p;
          return "the proxy cache of project " + projects;
        });
  }
};

}  // namespace

const Section& RegistriesSection() {
  static const Registries section;
  return section;
}

}  // namespace skelda::cmd::config_as_code
