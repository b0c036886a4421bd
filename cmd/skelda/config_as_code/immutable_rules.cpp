// The `immutable_rules` section of a project: each rule matched by its selectors, every selector
// of a rule kept (a single selector is written as a mapping, several as a list of them).
#include <algorithm>

#include "cmd/skelda/config_as_code/plan.hpp"
#include "cmd/skelda/config_as_code/reader.hpp"
#include "cmd/skelda/config_as_code/section.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "sdk/v2.0/immutable.hpp"

namespace skelda::cmd::config_as_code {

namespace {

namespace client = sdk::client;
namespace models = sdk::models;

// A rule's selector: `matches` or `excludes` with its pattern.
struct Selector {
  bool excludes = false;
  std::string pattern;
  bool operator==(const Selector&) const = default;
};
using Selectors = std::vector<Selector>;

struct RuleDoc {
  Selectors repositories;
  Selectors tags;
  std::optional<bool> disabled;
};

std::string SelectorsText(const Selectors& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i)
    out += (i ? " and " : "") + std::string(list[i].excludes ? "excludes " : "matches ") + Quoted(list[i].pattern);
  return out;
}

std::string RuleKey(const RuleDoc& r) {
  return "repositories " + SelectorsText(r.repositories) + ", tags " + SelectorsText(r.tags);
}

std::string RuleText(const RuleDoc& r) { return "immutable rule (" + RuleKey(r) + ")"; }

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

// One selector (a mapping) or a non-empty list of them.
std::optional<Selectors> ReadSelectors(Reader& r, const YAML::Node& n, const std::string& place) {
  if (!n.IsSequence()) {
    auto one = ReadSelector(r, n, place);
    if (!one) return std::nullopt;
    return Selectors{*one};
  }
  if (n.size() == 0) {
    r.Fail(n, place, "at least one selector is needed");
    return std::nullopt;
  }
  Selectors out;
  for (size_t i = 0; i < n.size(); ++i) {
    auto s = ReadSelector(r, n[i], Reader::Index(place, i));
    if (!s) return std::nullopt;
    out.push_back(*s);
  }
  return out;
}

std::optional<RuleDoc> ReadRule(Reader& r, const YAML::Node& n, const std::string& place) {
  if (!r.Map(n, place, {"repositories", "tags", "disabled"})) return std::nullopt;
  RuleDoc rule;
  bool ok = true;
  for (const char* key : {"repositories", "tags"}) {
    if (!r.Has(n, place, key)) {
      ok = false;
      continue;
    }
    auto s = ReadSelectors(r, n[key], place + "." + key);
    if (!s)
      ok = false;
    else
      (std::string_view(key) == "tags" ? rule.tags : rule.repositories) = *s;
  }
  r.OptBool(n, place, "disabled", rule.disabled);
  if (!ok) return std::nullopt;
  return rule;
}

Selector SelectorOf(const models::ImmutableSelector& s) {
  const bool excludes = s.Decoration == "excludes" || s.Decoration == "repoExcludes";
  return Selector{excludes, s.Pattern};
}

RuleDoc RuleDocument(const models::ImmutableRule& rule) {
  RuleDoc r;
  if (auto repos = rule.ScopeSelectors.find("repository"); repos != rule.ScopeSelectors.end())
    for (const auto& s : repos->second) r.repositories.push_back(SelectorOf(s));
  for (const auto& s : rule.TagSelectors) r.tags.push_back(SelectorOf(s));
  r.disabled = rule.Disabled;
  return r;
}

models::ImmutableRule RuleModel(const RuleDoc& r) {
  models::ImmutableRule rule;
  rule.Action = "immutable";
  rule.Template = "immutable_template";
  rule.Disabled = r.disabled.value_or(false);
  auto& repos = rule.ScopeSelectors["repository"];
  for (const auto& s : r.repositories)
    repos.push_back(
        {.Decoration = s.excludes ? "repoExcludes" : "repoMatches", .Kind = "doublestar", .Pattern = s.pattern});
  for (const auto& s : r.tags)
    rule.TagSelectors.push_back(
        {.Decoration = s.excludes ? "excludes" : "matches", .Kind = "doublestar", .Pattern = s.pattern});
  return rule;
}

Json SelectorsJson(const Selectors& list) {
  auto one = [](const Selector& s) { return Json{{s.excludes ? "excludes" : "matches", s.pattern}}; };
  if (list.size() == 1) return one(list.front());
  Json out = Json::array();
  for (const auto& s : list) out.push_back(one(s));
  return out;
}

class ImmutableRules final : public SectionOf<std::vector<RuleDoc>, std::vector<models::ImmutableRule>> {
 public:
  std::string_view Key() const override { return "immutable_rules"; }
  Json Schema() const override {
    using namespace schema;
    Json one = Object("A selector: exactly one of matches or excludes, with its pattern.",
                      {{"matches", Text("The pattern of the names the rule is for.")},
                       {"excludes", Text("The pattern of the names the rule is not for.")}});
    one["minProperties"] = one["maxProperties"] = 1;
    Json many = ListOf(one, "Several selectors, all of which the rule holds.");
    many["minItems"] = 1;
    auto selectors = [&](const char* what) { return Json{{"anyOf", Json::array({one, many})}, {"description", what}}; };
    return ListOf(Object("An immutable tag rule, matched by its selectors.",
                         {{"repositories", selectors("The repositories the rule is for.")},
                          {"tags", selectors("The tags the rule is for.")},
                          {"disabled", Bool("Whether the rule is disabled.")}},
                         {"repositories", "tags"}),
                  "The project's immutable tag rules.");
  }
  bool Prunable() const override { return true; }

 protected:
  std::optional<std::vector<RuleDoc>> ReadDoc(Reader& r, const YAML::Node& n, const std::string& place) const override {
    return r.List<RuleDoc>(n, place, ReadRule, RuleKey, "rule: ");
  }

  Result<std::vector<models::ImmutableRule>> FetchHave(const Source& src) const override {
    const std::string& name = src.project->Name;
    SKELDA_ASSIGN_OR_RETURN(auto rules, client::ListAllImmuRules(src.api, name),
                            cmd::ServerWords{"failed to read the immutable rules of project " + name});
    return rules;
  }

  std::vector<RuleDoc> DocOf(const std::vector<models::ImmutableRule>& have, Notes& notes) const override {
    std::vector<RuleDoc> out;
    for (const auto& r : have) {
      out.push_back(RuleDocument(r));
      // A selector's extras and a kind other than the one the document writes have no key.
      bool other = false;
      for (const auto& [scope, list] : r.ScopeSelectors)
        for (const auto& s : list) other = other || !s.Extras.empty() || (!s.Kind.empty() && s.Kind != "doublestar");
      for (const auto& s : r.TagSelectors)
        other = other || !s.Extras.empty() || (!s.Kind.empty() && s.Kind != "doublestar");
      if (other)
        notes.unrepresented.push_back(RuleText(out.back()) + ": the selectors' kind and extras are not written");
    }
    return out;
  }

  Json WriteDoc(const std::vector<RuleDoc>& value) const override {
    Json rules = Json::array();
    for (const auto& r : value) {
      Json rule;
      rule["repositories"] = SelectorsJson(r.repositories);
      rule["tags"] = SelectorsJson(r.tags);
      if (r.disabled) rule["disabled"] = *r.disabled;
      rules.push_back(std::move(rule));
    }
    return rules;
  }

  void DiffDoc(const std::vector<RuleDoc>& want, const std::vector<models::ImmutableRule>* have_or_null,
               Planner& plan) const override {
    const auto& have = OrNone(have_or_null);
    const std::string project = plan.Project();
    std::vector<bool> listed(have.size(), false);
    for (const auto& r : want) {
      size_t i = 0;
      for (; i < have.size(); ++i) {
        const RuleDoc h = RuleDocument(have[i]);
        if (h.repositories == r.repositories && h.tags == r.tags) break;
      }
      if (i == have.size()) {
        plan.Add('+', RuleText(r), "", Sends([project, rule = RuleModel(r)](const client::SkeldaAPI& api) {
                   return client::CreateImmuRule(api, project, rule);
                 }));
        continue;
      }
      listed[i] = true;
      Fields f;
      f.Compare("disabled", r.disabled, have[i].Disabled, ShowBool);
      if (f.Empty()) continue;
      plan.Add('~', RuleText(r), f.Text(),
               [project, id = have[i].ID, disabled = *r.disabled](const client::SkeldaAPI& api) -> Status {
                 SKELDA_TRY(client::SwitchImmuRule(api, project, id, disabled));
                 return Ok();
               });
    }
    if (!plan.Prunes(Key())) return;
    for (size_t i = 0; i < have.size(); ++i) {
      if (listed[i]) continue;
      plan.Add('-', RuleText(RuleDocument(have[i])), "",
               [project, id = have[i].ID](const client::SkeldaAPI& api) -> Status {
                 SKELDA_TRY(client::DeleteImmuRule(api, project, id));
                 return Ok();
               });
    }
  }
};

}  // namespace

const Section& ImmutableRulesSection() {
  static const ImmutableRules section;
  return section;
}

}  // namespace skelda::cmd::config_as_code
