// The `preheat_instances` section: the preheat provider instances, matched by name. The secrets of
// an instance's auth_info (all but the user name) are never exported: a
// `${PREHEAT_<NAME>_<KEY>}` variable stands in for each.
#include <algorithm>
#include <map>

#include "cmd/skelda/config_as_code/plan.hpp"
#include "cmd/skelda/config_as_code/reader.hpp"
#include "cmd/skelda/config_as_code/section.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "sdk/v2.0/preheat.hpp"

namespace skelda::cmd::config_as_code {

namespace {

namespace client = sdk::client;
namespace models = sdk::models;

struct InstanceDoc {
  std::string name;
  std::string vendor;
  std::string endpoint;
  std::optional<std::string> description;
  std::optional<std::string> auth_mode;
  // Each value from a document; from export the variable written for a secret ("" for none).
  std::optional<std::map<std::string, std::string>> auth_info;
  std::map<std::string, std::string> secret_variables;
  std::optional<bool> enabled;
  std::optional<bool> insecure;
  std::optional<bool> is_default;
};

bool IsSecret(const std::string& key) { return key != "username"; }

std::optional<InstanceDoc> ReadInstance(Reader& r, const YAML::Node& n, const std::string& place) {
  if (!r.Map(n, place,
             {"name", "vendor", "endpoint", "description", "auth_mode", "auth_info", "enabled", "insecure", "default"}))
    return std::nullopt;
  bool ok = true;
  for (const char* key : {"name", "vendor", "endpoint"}) ok = r.Has(n, place, key) && ok;
  if (!ok) return std::nullopt;
  auto name = r.Text(n["name"], place + ".name");
  auto vendor = r.Text(n["vendor"], place + ".vendor");
  auto endpoint = r.Text(n["endpoint"], place + ".endpoint");
  if (!name || !vendor || !endpoint) return std::nullopt;
  InstanceDoc s{.name = *name, .vendor = *vendor, .endpoint = *endpoint};
  r.OptText(n, place, "description", s.description);
  r.OptText(n, place, "auth_mode", s.auth_mode);
  if (const auto info = n["auth_info"]) {
    const std::string at = place + ".auth_info";
    if (!info.IsMap()) {
      r.Fail(info, at, "expected a mapping");
      return std::nullopt;
    }
    s.auth_info.emplace();
    for (auto it = info.begin(); it != info.end(); ++it) {
      auto key = r.Text(it->first, at);
      if (!key) return std::nullopt;
      auto value = r.Text(it->second, at + "." + *key);
      if (!value) return std::nullopt;
      (*s.auth_info)[*key] = *value;
    }
  }
  r.OptBool(n, place, "enabled", s.enabled);
  r.OptBool(n, place, "insecure", s.insecure);
  r.OptBool(n, place, "default", s.is_default);
  return s;
}

InstanceDoc InstanceDocument(const models::Instance& h, Notes* notes) {
  InstanceDoc s{.name = h.Name,
                .vendor = h.Vendor,
                .endpoint = h.Endpoint,
                .description = h.Description,
                .auth_mode = h.AuthMode.empty() ? "NONE" : h.AuthMode,
                .enabled = h.Enabled,
                .insecure = h.Insecure,
                .is_default = h.Default};
  if (h.AuthInfo && !h.AuthInfo->empty()) {
    s.auth_info.emplace();
    for (const auto& [key, value] : *h.AuthInfo) {
      (*s.auth_info)[key] = value;
      if (IsSecret(key) && !value.empty() && notes) {
        std::string what;
        for (unsigned char c : key) what += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
        s.secret_variables[key] = SecretVariable(*notes, "PREHEAT", h.Name, what);
      }
    }
  }
  return s;
}

// The instance a document's one sends; what it leaves out stays as the server has it.
models::Instance InstanceOf(const InstanceDoc& w, const models::Instance* have) {
  // A new instance is enabled unless the document says otherwise.
  if (!have)
    return models::NewInstance(w.name, w.vendor, w.endpoint, w.description.value_or(""), w.auth_mode.value_or(""),
                               w.auth_info, w.enabled.value_or(true), w.insecure.value_or(false),
                               w.is_default.value_or(false));
  models::Instance i = *have;
  i.Name = w.name;
  i.Vendor = w.vendor;
  i.Endpoint = w.endpoint;
  if (w.description) i.Description = *w.description;
  if (w.auth_mode) i.AuthMode = *w.auth_mode;
  if (w.auth_info) i.AuthInfo = *w.auth_info;
  if (w.enabled) i.Enabled = *w.enabled;
  if (w.insecure) i.Insecure = *w.insecure;
  if (w.is_default) i.Default = *w.is_default;
  return i;
}

class PreheatInstances final : public SectionOf<std::vector<InstanceDoc>, std::vector<models::Instance>> {
 public:
  std::string_view Key() const override { return "preheat_instances"; }
  Json Schema() const override {
    using namespace schema;
    Json info{{"type", "object"},
              {"additionalProperties", Text("A value; every one but username is a secret: a ${NAME} variable.")},
              {"description", "The credentials of the auth mode (username and password, or token)."}};
    return ListOf(Object("A preheat provider instance, matched by name.",
                         {{"name", Text("The instance's name.")},
                          {"vendor", Text("The provider: dragonfly or kraken.")},
                          {"endpoint", Text("The provider's URL.")},
                          {"description", Text("What it is.")},
                          {"auth_mode", Text("NONE, BASIC or OAUTH.")},
                          {"auth_info", std::move(info)},
                          {"enabled", Bool("Whether the instance is enabled.")},
                          {"insecure", Bool("Whether the provider's certificate is not checked.")},
                          {"default", Bool("Whether it is the default instance.")}},
                         {"name", "vendor", "endpoint"}),
                  "The preheat provider instances.");
  }
  bool Prunable() const override { return true; }

 protected:
  std::optional<std::vector<InstanceDoc>> ReadDoc(Reader& r, const YAML::Node& n,
                                                  const std::string& place) const override {
    return r.List<InstanceDoc>(
        n, place, ReadInstance, [](const InstanceDoc& s) { return s.name; }, "preheat instance name ");
  }

  Result<std::vector<models::Instance>> FetchHave(const Source& src) const override {
    SKELDA_ASSIGN_OR_RETURN(auto instances, client::ListAllInstances(src.api),
                            cmd::ServerWords{"failed to list preheat instances"});
    return instances;
  }

  std::vector<InstanceDoc> DocOf(const std::vector<models::Instance>& have, Notes& notes) const override {
    std::vector<InstanceDoc> out;
    for (const auto& h : have) out.push_back(InstanceDocument(h, &notes));
    return out;
  }

  Json WriteDoc(const std::vector<InstanceDoc>& value) const override {
    Json list = Json::array();
    for (const auto& s : value) {
      Json o;
      o["name"] = s.name;
      o["vendor"] = s.vendor;
      o["endpoint"] = s.endpoint;
      if (s.description) o["description"] = *s.description;
      if (s.auth_mode) o["auth_mode"] = *s.auth_mode;
      if (s.auth_info) {
        Json info = Json::object();
        for (const auto& [key, text] : *s.auth_info) {
          if (auto v = s.secret_variables.find(key); v != s.secret_variables.end())
            info[key] = VariableJson(v->second);
          else if (!IsSecret(key))
            info[key] = text;  // a secret from a document is never written
        }
        o["auth_info"] = std::move(info);
      }
      if (s.enabled) o["enabled"] = *s.enabled;
      if (s.insecure) o["insecure"] = *s.insecure;
      if (s.is_default) o["default"] = *s.is_default;
      list.push_back(std::move(o));
    }
    return list;
  }

  void DiffDoc(const std::vector<InstanceDoc>& want, const std::vector<models::Instance>* have_or_null,
               Planner& plan) const override {
    const auto& have = OrNone(have_or_null);
    for (const auto& w : want) {
      const auto* it = FindNamed(have, w.name);
      if (!it) {
        plan.Add('+', "preheat instance " + w.name, "",
                 Sends([instance = InstanceOf(w, nullptr)](const client::SkeldaAPI& api) {
                   return client::CreateInstance(api, instance);
                 }));
        continue;
      }
      const InstanceDoc h = InstanceDocument(*it, nullptr);
      Fields f;
      f.Compare("vendor", std::optional(w.vendor), h.vendor, Quoted);
      f.Compare("endpoint", std::optional(w.endpoint), h.endpoint, Quoted);
      f.Compare("description", w.description, *h.description, Quoted);
      f.Compare("auth_mode", w.auth_mode, *h.auth_mode, Quoted);
      if (w.auth_info) {
        // The user name is compared; a secret the server masks is sent with any other change.
        const auto& hi = h.auth_info ? *h.auth_info : std::map<std::string, std::string>{};
        for (const auto& [key, value] : *w.auth_info) {
          auto old = hi.find(key);
          if (!IsSecret(key) && (old == hi.end() || old->second != value))
            f.Add("auth_info." + key + " " + (old == hi.end() ? "null" : Quoted(old->second)) + " -> " + Quoted(value));
          if (IsSecret(key) && old == hi.end()) f.Add("auth_info." + key + " (set)");
        }
      }
      f.Compare("enabled", w.enabled, *h.enabled, ShowBool);
      f.Compare("insecure", w.insecure, *h.insecure, ShowBool);
      f.Compare("default", w.is_default, *h.is_default, ShowBool);
      if (f.Empty()) continue;
      // Without auth_info in the document the server's goes back, its masked secrets kept.
      const models::Instance next = InstanceOf(w, it);
      plan.Add('~', "preheat instance " + w.name, f.Text(),
               Sends([next](const client::SkeldaAPI& api) { return client::UpdateInstance(api, next.Name, next); }));
    }
    DeleteUnlisted(plan, Key(), want, have, "preheat instance ", [](const models::Instance& h) {
      return Sends([name = h.Name](const client::SkeldaAPI& api) { return client::DeleteInstance(api, name); });
    });
  }
};

}  // namespace

const Section& PreheatInstancesSection() {
  static const PreheatInstances section;
  return section;
}

}  // namespace skelda::cmd::config_as_code
