// The configuration document: reading with every problem named by its place, and writing in the
// documented key order.
#include "cmd/skelda/config_as_code/document.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>

#include <yaml-cpp/yaml.h>
#include <nlohmann/json.hpp>

#include "encode/format.hpp"
#include "encode/yaml_emit.hpp"

namespace skelda::cmd::config_as_code {

namespace {

using Json = nlohmann::ordered_json;

// Walks the YAML tree, collecting problems instead of stopping at the first.
class Reader {
 public:
  explicit Reader(const EnvLookup& env) : env_(env) {}

  std::vector<std::string> errors;

  void Fail(const YAML::Node& n, const std::string& place, const std::string& what) {
    errors.push_back(place + ": " + what + " (line " + std::to_string(n.Mark().line + 1) + ")");
  }

  // A map whose keys are all among `allowed`; false (reported) otherwise.
  bool Map(const YAML::Node& n, const std::string& place, std::initializer_list<std::string_view> allowed) {
    if (!n.IsMap()) {
      Fail(n, place, "expected a mapping");
      return false;
    }
    std::set<std::string> seen;
    for (auto it = n.begin(); it != n.end(); ++it) {
      const std::string key = it->first.IsScalar() ? it->first.Scalar() : "";
      const std::string at = Join(place, key);
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
        Fail(it->first, at, "unknown key");
      } else if (!seen.insert(key).second) {
        Fail(it->first, at, "duplicate key");
      }
    }
    return true;
  }

  bool Seq(const YAML::Node& n, const std::string& place) {
    if (n.IsSequence()) return true;
    Fail(n, place, "expected a list");
    return false;
  }

  // A scalar with every `${NAME}` replaced; nullopt (reported) for anything else.
  std::optional<std::string> Text(const YAML::Node& n, const std::string& place) {
    if (!n.IsScalar()) {
      Fail(n, place, "expected a text");
      return std::nullopt;
    }
    return Expand(n, place, n.Scalar());
  }

  std::optional<bool> Bool(const YAML::Node& n, const std::string& place) {
    if (!n.IsScalar()) {
      Fail(n, place, "expected true or false");
      return std::nullopt;
    }
    auto text = Expand(n, place, n.Scalar());
    if (!text) return std::nullopt;
    std::string lower = *text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "true") return true;
    if (lower == "false") return false;
    Fail(n, place, "expected true or false");
    return std::nullopt;
  }

  std::optional<std::vector<std::string>> Texts(const YAML::Node& n, const std::string& place) {
    if (!Seq(n, place)) return std::nullopt;
    std::vector<std::string> out;
    bool ok = true;
    for (size_t i = 0; i < n.size(); ++i) {
      auto t = Text(n[i], place + "[" + std::to_string(i) + "]");
      if (t)
        out.push_back(*t);
      else
        ok = false;
    }
    if (!ok) return std::nullopt;
    return out;
  }

  static std::string Join(const std::string& place, const std::string& key) {
    return place.empty() ? key : place + "." + key;
  }

 private:
  std::optional<std::string> Expand(const YAML::Node& n, const std::string& place, const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
      size_t start = text.find("${", i);
      if (start == std::string::npos) break;
      size_t end = text.find('}', start + 2);
      std::string name = end == std::string::npos ? "" : text.substr(start + 2, end - start - 2);
      bool valid = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) &&
                   std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
      if (!valid) {
        out.append(text, i, start + 2 - i);
        i = start + 2;
        continue;
      }
      auto value = env_(name);
      if (!value) {
        Fail(n, place, "the environment variable " + name + " is not set");
        return std::nullopt;
      }
      out.append(text, i, start - i);
      out += *value;
      i = end + 1;
    }
    out.append(text, i, std::string::npos);
    return out;
  }

  const EnvLookup& env_;
};

std::string Index(const std::string& place, size_t i) { return place + "[" + std::to_string(i) + "]"; }

std::optional<LabelSpec> ReadLabel(Reader& r, const YAML::Node& n, const std::string& place) {
  if (!r.Map(n, place, {"name", "color", "description"})) return std::nullopt;
  LabelSpec l;
  if (!n["name"]) {
    r.Fail(n, place + ".name", "required");
    return std::nullopt;
  }
  auto name = r.Text(n["name"], place + ".name");
  if (!name) return std::nullopt;
  l.name = *name;
  if (n["color"]) l.color = r.Text(n["color"], place + ".color");
  if (n["description"]) l.description = r.Text(n["description"], place + ".description");
  return l;
}

std::optional<AllowlistSpec> ReadAllowlist(Reader& r, const YAML::Node& n, const std::string& place) {
  if (!r.Map(n, place, {"expires_at", "items"})) return std::nullopt;
  AllowlistSpec a;
  if (const auto e = n["expires_at"]) {
    if (e.IsNull()) {
      a.expires_at = std::optional<int64_t>();
    } else if (auto text = r.Text(e, place + ".expires_at")) {
      auto date = ParseDate(*text);
      if (date)
        a.expires_at = *date;
      else
        r.Fail(e, place + ".expires_at", date.error().Text());
    }
  }
  if (const auto items = n["items"]) {
    a.items = r.Texts(items, place + ".items");
    if (a.items) {
      std::set<std::string> seen;
      for (size_t i = 0; i < a.items->size(); ++i)
        if (!seen.insert((*a.items)[i]).second)
          r.Fail(items[i], Index(place + ".items", i), "duplicate CVE ID " + (*a.items)[i]);
    }
  }
  return a;
}

std::optional<Selector> ReadSelector(Reader& r, const YAML::Node& n, const std::string& place) {
  if (!r.Map(n, place, {"matches", "excludes"})) return std::nullopt;
  if (n.size() != 1) {
    r.Fail(n, place, "expected exactly one of matches or excludes");
    return std::nullopt;
  }
  Selector s;
  s.excludes = static_cast<bool>(n["excludes"]);
  auto pattern = r.Text(n[s.excludes ? "excludes" : "matches"], place + (s.excludes ? ".excludes" : ".matches"));
  if (!pattern) return std::nullopt;
  if (pattern->empty()) {
    r.Fail(n, place, "the pattern is empty");
    return std::nullopt;
  }
  s.pattern = *pattern;
  return s;
}

std::optional<RuleSpec> ReadRule(Reader& r, const YAML::Node& n, const std::string& place) {
  if (!r.Map(n, place, {"repositories", "tags", "disabled"})) return std::nullopt;
  RuleSpec rule;
  bool ok = true;
  for (const char* key : {"repositories", "tags"}) {
    const std::string at = place + "." + key;
    if (!n[key]) {
      r.Fail(n, at, "required");
      ok = false;
      continue;
    }
    auto s = ReadSelector(r, n[key], at);
    if (!s)
      ok = false;
    else
      (std::string_view(key) == "tags" ? rule.tags : rule.repositories) = *s;
  }
  if (n["disabled"]) rule.disabled = r.Bool(n["disabled"], place + ".disabled");
  if (!ok) return std::nullopt;
  return rule;
}

std::optional<WebhookSpec> ReadWebhook(Reader& r, const YAML::Node& n, const std::string& place) {
  if (!r.Map(n, place,
             {"name", "description", "enabled", "event_types", "notify_type", "endpoint", "payload_format",
              "skip_cert_verify", "auth_header"}))
    return std::nullopt;
  WebhookSpec w;
  bool ok = true;
  for (const char* key : {"name", "event_types", "endpoint"})
    if (!n[key]) {
      r.Fail(n, place + "." + key, "required");
      ok = false;
    }
  if (!ok) return std::nullopt;
  auto name = r.Text(n["name"], place + ".name");
  auto events = r.Texts(n["event_types"], place + ".event_types");
  auto endpoint = r.Text(n["endpoint"], place + ".endpoint");
  if (!name || !events || !endpoint) return std::nullopt;
  if (events->empty()) {
    r.Fail(n["event_types"], place + ".event_types", "at least one event type is needed");
    return std::nullopt;
  }
  w.name = *name;
  w.event_types = *events;
  w.endpoint = *endpoint;
  auto text = [&](const char* key, std::optional<std::string>& into) {
    if (n[key]) into = r.Text(n[key], place + "." + key);
  };
  auto flag = [&](const char* key, std::optional<bool>& into) {
    if (n[key]) into = r.Bool(n[key], place + "." + key);
  };
  text("description", w.description);
  flag("enabled", w.enabled);
  text("notify_type", w.notify_type);
  text("payload_format", w.payload_format);
  flag("skip_cert_verify", w.skip_cert_verify);
  text("auth_header", w.auth_header);
  return w;
}

// Reports a second object of the same identity in one list.
template <typename T, typename Key>
void CheckUnique(Reader& r, const YAML::Node& list, const std::string& place, const std::vector<T>& items, Key key,
                 const std::string& what) {
  std::set<std::string> seen;
  for (size_t i = 0; i < items.size(); ++i)
    if (!seen.insert(key(items[i])).second) r.Fail(list[i], Index(place, i), "duplicate " + what + key(items[i]));
}

std::string SelectorText(const Selector& s) {
  return std::string(s.excludes ? "excludes " : "matches ") + Json(s.pattern).dump();
}

std::optional<ProjectSpec> ReadProject(Reader& r, const YAML::Node& n, const std::string& place) {
  if (!r.Map(n, place, {"name", "public", "storage_limit", "config", "immutable_rules", "webhooks"}))
    return std::nullopt;
  ProjectSpec p;
  if (!n["name"]) {
    r.Fail(n, place + ".name", "required");
    return std::nullopt;
  }
  auto name = r.Text(n["name"], place + ".name");
  if (!name) return std::nullopt;
  p.name = *name;
  if (n["public"]) p.is_public = r.Bool(n["public"], place + ".public");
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
        const auto& keys = ConfigKeys();
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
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
  if (const auto rules = n["immutable_rules"]) {
    const std::string at = place + ".immutable_rules";
    if (r.Seq(rules, at)) {
      p.immutable_rules.emplace();
      for (size_t i = 0; i < rules.size(); ++i)
        if (auto rule = ReadRule(r, rules[i], Index(at, i))) p.immutable_rules->push_back(*rule);
      if (p.immutable_rules->size() == rules.size())
        CheckUnique(
            r, rules, at, *p.immutable_rules,
            [](const RuleSpec& x) {
              return "repositories " + SelectorText(x.repositories) + ", tags " + SelectorText(x.tags);
            },
            "rule: ");
    }
  }
  if (const auto hooks = n["webhooks"]) {
    const std::string at = place + ".webhooks";
    if (r.Seq(hooks, at)) {
      p.webhooks.emplace();
      for (size_t i = 0; i < hooks.size(); ++i)
        if (auto w = ReadWebhook(r, hooks[i], Index(at, i))) p.webhooks->push_back(*w);
      if (p.webhooks->size() == hooks.size())
        CheckUnique(
            r, hooks, at, *p.webhooks, [](const WebhookSpec& x) { return x.name; }, "webhook name ");
    }
  }
  return p;
}

Result<Document> Read(const YAML::Node& root, Reader& r) {
  Document doc;
  if (!r.Map(root, "", {"kind", "version", "server", "labels", "cve_allowlist", "projects"})) return Error("");
  if (!root["kind"] || !root["kind"].IsScalar() || root["kind"].Scalar() != "SkeldaConfig")
    r.Fail(root["kind"] ? root["kind"] : root, "kind", "expected SkeldaConfig");
  if (!root["version"] || !root["version"].IsScalar() || root["version"].Scalar() != "1")
    r.Fail(root["version"] ? root["version"] : root, "version", "expected 1");
  if (const auto s = root["server"]; s && !s.IsNull()) doc.server = r.Text(s, "server");
  if (const auto labels = root["labels"]) {
    if (r.Seq(labels, "labels")) {
      doc.labels.emplace();
      for (size_t i = 0; i < labels.size(); ++i)
        if (auto l = ReadLabel(r, labels[i], Index("labels", i))) doc.labels->push_back(*l);
      if (doc.labels->size() == labels.size())
        CheckUnique(
            r, labels, "labels", *doc.labels, [](const LabelSpec& x) { return x.name; }, "label name ");
    }
  }
  if (const auto a = root["cve_allowlist"]) doc.cve_allowlist = ReadAllowlist(r, a, "cve_allowlist");
  if (const auto projects = root["projects"]) {
    if (r.Seq(projects, "projects")) {
      doc.projects.emplace();
      for (size_t i = 0; i < projects.size(); ++i)
        if (auto p = ReadProject(r, projects[i], Index("projects", i))) doc.projects->push_back(*p);
      if (doc.projects->size() == projects.size())
        CheckUnique(
            r, projects, "projects", *doc.projects, [](const ProjectSpec& x) { return x.name; }, "project name ");
    }
  }
  return doc;
}

// --- writing

void EmitText(YAML::Emitter& out, const std::string& s) {
  if (s.empty() || encode::YamlNeedsQuotes(s))
    out << YAML::DoubleQuoted << s;
  else
    out << s;
}

void EmitTexts(YAML::Emitter& out, const std::vector<std::string>& list) {
  out << YAML::Flow << YAML::BeginSeq;
  for (const auto& s : list) EmitText(out, s);
  out << YAML::EndSeq;
}

void EmitSelector(YAML::Emitter& out, const Selector& s) {
  out << YAML::Flow << YAML::BeginMap << YAML::Key << (s.excludes ? "excludes" : "matches") << YAML::Value;
  EmitText(out, s.pattern);
  out << YAML::EndMap;
}

// Writes a JSON value made by DocumentJson in its own key order: the selector maps and lists of
// texts in flow style, as the documentation shows them.
void EmitValue(YAML::Emitter& out, const Json& v, const std::string& key) {
  if (v.is_object()) {
    if (key == "repositories" || key == "tags") {
      const auto first = v.begin();  // the one member: "matches" or "excludes"
      EmitSelector(out, Selector{first.key() == "excludes", first.value().get<std::string>()});
      return;
    }
    if (v.empty()) {
      out << YAML::Flow << YAML::BeginMap << YAML::EndMap;
      return;
    }
    out << YAML::BeginMap;
    for (const auto& [k, item] : v.items()) {
      out << YAML::Key << k << YAML::Value;
      EmitValue(out, item, k);
    }
    out << YAML::EndMap;
  } else if (v.is_array()) {
    if (key == "items" || key == "event_types") {
      std::vector<std::string> texts;
      for (const auto& s : v) texts.push_back(s.get<std::string>());
      EmitTexts(out, texts);
      return;
    }
    if (v.empty()) {
      out << YAML::Flow << YAML::BeginSeq << YAML::EndSeq;
      return;
    }
    out << YAML::BeginSeq;
    for (const auto& item : v) EmitValue(out, item, "");
    out << YAML::EndSeq;
  } else if (v.is_null()) {
    out << YAML::Null;
  } else if (v.is_boolean()) {
    out << v.get<bool>();
  } else if (v.is_number_integer()) {
    out << v.get<int64_t>();
  } else if (key == "expires_at") {
    out << v.get<std::string>();  // a date reads back as a text; no quotes, as documented
  } else if (key == "storage_limit") {
    out << v.get<std::string>();
  } else {
    EmitText(out, v.get<std::string>());
  }
}

}  // namespace

const std::vector<std::string_view>& ConfigKeys() {
  static const std::vector<std::string_view> keys = {
      "auto_scan",   "enable_content_trust", "enable_content_trust_cosign",
      "prevent_vul", "retention_id",         "reuse_sys_cve_allowlist",
      "severity"};
  return keys;
}

EnvLookup LookupIn(const Env* env) {
  return [env](const std::string& name) -> std::optional<std::string> {
    const char* v = env ? env->Get(name.c_str()) : nullptr;
    if (!v) return std::nullopt;
    return std::string(v);
  };
}

Result<Document> ParseDocument(std::string_view text, const EnvLookup& env) {
  YAML::Node root;
  try {
    root = YAML::Load(std::string(text));
  } catch (const YAML::Exception& e) {
    return Error("not a YAML document: " + e.msg + " (line " + std::to_string(e.mark.line + 1) + ")");
  }
  Reader r(env);
  Result<Document> doc = Error("");
  try {
    doc = Read(root, r);
  } catch (const YAML::Exception& e) {
    r.errors.push_back(e.msg + " (line " + std::to_string(e.mark.line + 1) + ")");
  }
  if (!r.errors.empty()) {
    std::string all;
    for (const auto& e : r.errors) all += (all.empty() ? "" : "\n") + e;
    return Error(all);
  }
  return doc;
}

namespace {
struct Unit {
  const char* name;
  int64_t bytes;
};
constexpr Unit kUnits[] = {{"TiB", int64_t{1} << 40},
                           {"GiB", int64_t{1} << 30},
                           {"MiB", int64_t{1} << 20},
                           {"KiB", int64_t{1} << 10},
                           {"B", 1}};
}  // namespace

Result<int64_t> ParseSize(std::string_view text) {
  if (text == "-1") return int64_t{-1};
  size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  const auto bad =
      Error("not a size: " + Json(std::string(text)).dump() + " (a number and B, KiB, MiB, GiB or TiB, or -1)");
  if (digits == 0 || digits > 15) return bad;
  const std::string_view unit = text.substr(digits);
  const int64_t n = std::stoll(std::string(text.substr(0, digits)));
  for (const auto& u : kUnits) {
    if (unit != u.name) continue;
    if (n > INT64_MAX / u.bytes) return bad;
    return n * u.bytes;
  }
  return bad;
}

std::string FormatSize(int64_t bytes) {
  if (bytes < 0) return "-1";
  for (const auto& u : kUnits)
    if (bytes != 0 && bytes % u.bytes == 0) return std::to_string(bytes / u.bytes) + u.name;
  return "0B";
}

Result<int64_t> ParseDate(std::string_view text) {
  using namespace std::chrono;
  const auto bad = Error("not a date: " + Json(std::string(text)).dump() + " (YYYY-MM-DD or an RFC 3339 date-time)");
  if (text.size() == 10) {
    int y = 0;
    unsigned m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(std::string(text).c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3 || text[4] != '-' ||
        text[7] != '-')
      return bad;
    year_month_day ymd{year{y}, month{m}, day{d}};
    if (!ymd.ok()) return bad;
    return int64_t{sys_days{ymd}.time_since_epoch().count()} * 86400;
  }
  auto t = encode::ParseRfc3339(text);
  if (!t) return bad;
  return t->unix_seconds;
}

std::string FormatDate(int64_t unix_seconds) {
  using namespace std::chrono;
  const int64_t days = unix_seconds >= 0 ? unix_seconds / 86400 : -((-unix_seconds + 86399) / 86400);
  const int64_t rest = unix_seconds - days * 86400;
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  std::string out = buf;
  if (rest == 0) return out;
  std::snprintf(buf, sizeof buf, "T%02d:%02d:%02dZ", static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                static_cast<int>(rest % 60));
  return out + buf;
}

nlohmann::ordered_json DocumentJson(const Document& doc) {
  Json j;
  j["kind"] = "SkeldaConfig";
  j["version"] = 1;
  if (doc.server) j["server"] = *doc.server;
  if (doc.labels) {
    Json labels = Json::array();
    for (const auto& l : *doc.labels) {
      Json o;
      o["name"] = l.name;
      if (l.color) o["color"] = *l.color;
      if (l.description) o["description"] = *l.description;
      labels.push_back(std::move(o));
    }
    j["labels"] = std::move(labels);
  }
  if (doc.cve_allowlist) {
    Json a = Json::object();
    if (doc.cve_allowlist->expires_at)
      a["expires_at"] = *doc.cve_allowlist->expires_at ? Json(FormatDate(**doc.cve_allowlist->expires_at)) : Json();
    if (doc.cve_allowlist->items) a["items"] = *doc.cve_allowlist->items;
    j["cve_allowlist"] = std::move(a);
  }
  if (doc.projects) {
    Json projects = Json::array();
    for (const auto& p : *doc.projects) {
      Json o;
      o["name"] = p.name;
      if (p.is_public) o["public"] = *p.is_public;
      if (p.storage_limit) o["storage_limit"] = *p.storage_limit < 0 ? Json(-1) : Json(FormatSize(*p.storage_limit));
      if (p.config) {
        Json c = Json::object();
        for (const auto& [k, v] : *p.config) c[k] = v;
        o["config"] = std::move(c);
      }
      if (p.immutable_rules) {
        Json rules = Json::array();
        for (const auto& r : *p.immutable_rules) {
          Json rule;
          rule["repositories"] = {{r.repositories.excludes ? "excludes" : "matches", r.repositories.pattern}};
          rule["tags"] = {{r.tags.excludes ? "excludes" : "matches", r.tags.pattern}};
          if (r.disabled) rule["disabled"] = *r.disabled;
          rules.push_back(std::move(rule));
        }
        o["immutable_rules"] = std::move(rules);
      }
      if (p.webhooks) {
        Json hooks = Json::array();
        for (const auto& w : *p.webhooks) {
          Json h;
          h["name"] = w.name;
          if (w.description) h["description"] = *w.description;
          if (w.enabled) h["enabled"] = *w.enabled;
          h["event_types"] = w.event_types;
          if (w.notify_type) h["notify_type"] = *w.notify_type;
          h["endpoint"] = w.endpoint;
          if (w.payload_format) h["payload_format"] = *w.payload_format;
          if (w.skip_cert_verify) h["skip_cert_verify"] = *w.skip_cert_verify;
          hooks.push_back(std::move(h));  // the auth header is a secret: never written
        }
        o["webhooks"] = std::move(hooks);
      }
      projects.push_back(std::move(o));
    }
    j["projects"] = std::move(projects);
  }
  return j;
}

std::string DocumentYaml(const Document& doc) {
  YAML::Emitter out;
  out.SetIndent(2);
  out.SetBoolFormat(YAML::TrueFalseBool);
  out.SetNullFormat(YAML::LowerNull);
  EmitValue(out, DocumentJson(doc), "");
  std::string text = out.c_str();
  text += "\n";
  return text;
}

}  // namespace skelda::cmd::config_as_code
