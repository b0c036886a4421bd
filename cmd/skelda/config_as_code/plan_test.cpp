// Tests of the plan against the development server with its demo data: the lines and their
// order, what a change needs first, that applying a plan leaves nothing to change, and that what
// the document does not hold (a webhook's later targets, a rule's other selectors) is kept.
#include "cmd/skelda/config_as_code/plan.hpp"

#include <gtest/gtest.h>

#include <mutex>

#include "cmd/skelda/run/testing/demo_server.hpp"
#include "sdk/v2.0/immutable.hpp"
#include "sdk/v2.0/label.hpp"
#include "sdk/v2.0/preheat.hpp"
#include "sdk/v2.0/webhook.hpp"

namespace skelda::cmd::config_as_code {
namespace {

namespace client = sdk::client;
namespace models = sdk::models;

const std::string kHead = "kind: SkeldaConfig\nversion: 1\n";

class PlanTest : public cmd::testing::DemoServerTest {
 protected:
  std::vector<Change> Plan(const std::string& body, bool prune = false) {
    auto doc = ParseDocument(kHead + body, [](const std::string&) { return std::optional<std::string>("v"); });
    EXPECT_TRUE(doc) << doc.error().Text();
    if (!doc) return {};
    ReadScope scope;
    scope.projects.emplace();
    std::vector<const Section*> sections;
    for (const auto& [s, v] : doc->sections) {
      sections.push_back(s);
      s->Narrow(v, scope);
    }
    auto state = ReadServer(*api_, scope, sections);
    EXPECT_TRUE(state) << state.error().Text();
    if (!state) return {};
    return MakePlan(*doc, *state, prune).changes;
  }

  static std::vector<std::string> Lines(const std::vector<Change>& plan) {
    std::vector<std::string> out;
    for (const auto& c : plan) out.push_back(c.Line());
    return out;
  }

  // Makes every change, in order; all must succeed.
  void Apply(const std::vector<Change>& plan) {
    for (const auto& c : plan) {
      Status s = c.apply(*api_);
      ASSERT_TRUE(s) << c.Line() << ": " << s.error().Text();
    }
  }

  models::WebhookPolicy Hook(const std::string& project, const std::string& name) {
    auto found = client::FindWebhookPolicyByName(*api_, project, name);
    EXPECT_TRUE(found && *found);
    return found && *found ? **found : models::WebhookPolicy{};
  }
};

TEST_F(PlanTest, ChangesComeInSectionOrderAndAProjectsOwnWaitForIt) {
  const std::string doc = R"(labels:
  - {name: fresh, color: "#000001"}
projects:
  - name: new-one
    public: true
    storage_limit: 1GiB
    webhooks:
      - {name: h, endpoint: "http://x/${V}", event_types: [PUSH_ARTIFACT]}
    immutable_rules:
      - {repositories: {matches: "**"}, tags: [{matches: "v*"}, {excludes: "*-rc"}]}
  - name: team-a
    storage_limit: 20GiB
    config: {severity: low}
)";
  const auto plan = Plan(doc);
  EXPECT_EQ(Lines(plan), (std::vector<std::string>{
                             "+ label fresh",
                             "+ project new-one",
                             "+ project new-one: immutable rule (repositories matches \"**\", tags matches \"v*\" and "
                             "excludes \"*-rc\")",
                             "+ project new-one: webhook h",
                             "~ project team-a: config.severity \"high\" -> \"low\"",
                             "~ project team-a: storage_limit 10GiB -> 20GiB",
                         }));
  ASSERT_EQ(plan.size(), 6u);
  EXPECT_EQ(plan[2].needs, 1);
  EXPECT_EQ(plan[3].needs, 1);
  EXPECT_EQ(plan[4].needs, -1);
  EXPECT_EQ(plan[5].Failed(), "failed to update project team-a: storage_limit 10GiB -> 20GiB");
  Apply(plan);
  EXPECT_TRUE(Plan(doc).empty()) << ::testing::PrintToString(Lines(Plan(doc)));
  EXPECT_EQ(Hook("new-one", "h").Targets.at(0).Address, "http://x/v");
}

TEST_F(PlanTest, PruneDeletesOnlyInTheSectionsItReaches) {
  const auto plan = Plan("labels: []\nprojects:\n  - {name: library, immutable_rules: [], webhooks: []}\n", true);
  const auto lines = Lines(plan);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back(), "- project library: webhook ci-notify");
  EXPECT_EQ(lines[lines.size() - 2],
            "- project library: immutable rule (repositories matches \"**\", tags matches \"v*\")");
  for (size_t i = 0; i + 2 < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("- label ", 0), 0u) << lines[i];
  EXPECT_TRUE(Plan("labels: []\n", false).empty());
}

// An edit through a document changes the target it holds and keeps every other one.
TEST_F(PlanTest, EditingAWebhookKeepsItsOtherTargets) {
  models::WebhookPolicy two = Hook("library", "ci-notify");
  two.Targets.push_back({.Address = "https://second.example/x", .Type = "http"});
  ASSERT_TRUE(client::UpdateWebhookPolicy(*api_, "library", two.ID, two));
  const auto plan = Plan(R"(projects:
  - name: library
    webhooks:
      - {name: ci-notify, endpoint: "https://ci.example.com/new", event_types: [PUSH_ARTIFACT]}
)");
  ASSERT_EQ(Lines(plan),
            (std::vector<std::string>{"~ project library: webhook ci-notify: event_types [\"PUSH_ARTIFACT\", "
                                      "\"SCANNING_COMPLETED\"] -> [\"PUSH_ARTIFACT\"], endpoint "
                                      "\"https://ci.example.com/hooks/registry\" -> \"https://ci.example.com/new\""}));
  Apply(plan);
  const auto after = Hook("library", "ci-notify");
  ASSERT_EQ(after.Targets.size(), 2u);
  EXPECT_EQ(after.Targets[0].Address, "https://ci.example.com/new");
  EXPECT_EQ(after.Targets[0].AuthHeader, "Bearer demo-token");
  EXPECT_EQ(after.Targets[1].Address, "https://second.example/x");
}

// A rule is matched by all of its selectors; switching it off keeps them all.
TEST_F(PlanTest, ARuleKeepsEverySelector) {
  models::ImmutableRule rule;
  rule.Action = "immutable";
  rule.Template = "immutable_template";
  rule.ScopeSelectors["repository"] = {{.Decoration = "repoMatches", .Kind = "doublestar", .Pattern = "a/**"}};
  rule.TagSelectors =
      std::vector<models::ImmutableSelector>{{.Decoration = "matches", .Kind = "doublestar", .Pattern = "v*"},
                                             {.Decoration = "excludes", .Kind = "doublestar", .Pattern = "*-rc"}};
  ASSERT_TRUE(client::CreateImmuRule(*api_, "team-a", rule));
  // Only the first selector named: another rule, not this one.
  EXPECT_EQ(Lines(Plan("projects:\n  - name: team-a\n    immutable_rules:\n"
                       "      - {repositories: {matches: a/**}, tags: {matches: v*}, disabled: true}\n")),
            std::vector<std::string>{
                "+ project team-a: immutable rule (repositories matches \"a/**\", tags matches \"v*\")"});
  const auto plan = Plan(
      "projects:\n  - name: team-a\n    immutable_rules:\n"
      "      - {repositories: {matches: a/**}, tags: [{matches: v*}, {excludes: \"*-rc\"}], disabled: true}\n");
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(plan[0].Line(),
            "~ project team-a: immutable rule (repositories matches \"a/**\", tags matches \"v*\" and excludes "
            "\"*-rc\"): disabled false -> true");
  Apply(plan);
  auto rules = client::ListAllImmuRules(*api_, "team-a");
  ASSERT_TRUE(rules);
  ASSERT_EQ(rules->size(), 2u);
  EXPECT_TRUE(rules->back().Disabled);
  EXPECT_EQ(rules->back().TagSelectors.size(), 2u);
}

// Names and values from the server reach a terminal escaped: a label named to rewrite the line
// before it cannot hide a deletion.
TEST_F(PlanTest, LinesEscapeControlCharactersOfEveryNameAndValue) {
  models::Label label{.Color = "#1\x1b[2K", .Name = "x\r\x1b[2K~ label fine", .Scope = "g"};
  ASSERT_TRUE(client::CreateLabel(*api_, label));
  const auto plan = Plan("labels: []\n", true);
  bool seen = false;
  for (const auto& c : plan) {
    for (const std::string& text : {c.Line(), c.Done(), c.Failed()})
      EXPECT_EQ(text.find_first_of("\r\x1b"), std::string::npos) << text;
    if (c.Line() == "- label x\\r\\x1b[2K~ label fine") seen = true;
  }
  EXPECT_TRUE(seen) << ::testing::PrintToString(Lines(plan));
}

// What one section makes, another waits for: a proxy cache for its registry, the default flag for
// its scanner. A project's proxy cache is set once, when it is made.
TEST_F(PlanTest, ChangesWaitForWhatAnotherSectionMakes) {
  const std::string doc = R"(registries:
  - {name: newreg, type: docker-hub, url: "https://r.example"}
scanners:
  - {name: clair, url: "http://clair:6060", default: true}
projects:
  - {name: cache2, proxy_cache: newreg}
)";
  const auto plan = Plan(doc);
  ASSERT_EQ(Lines(plan),
            (std::vector<std::string>{"+ registry newreg", "+ scanner clair", "~ scanner clair: default false -> true",
                                      "+ project cache2: proxy cache of registry newreg"}));
  EXPECT_EQ(plan[2].needs, 1);
  EXPECT_EQ(plan[3].needs, 0);
  Apply(plan);
  EXPECT_TRUE(Plan(doc).empty()) << ::testing::PrintToString(Lines(Plan(doc)));
  auto cache = client::GetProject(*api_, "cache2", true);
  ASSERT_TRUE(cache);
  EXPECT_NE(cache->Payload.RegistryID, 0);

  const auto change = Plan("projects: [{name: dockerhub-cache, proxy_cache: quay}]\n");
  ASSERT_EQ(Lines(change),
            std::vector<std::string>{"~ project dockerhub-cache: proxy_cache \"dockerhub\" -> \"quay\""});
  EXPECT_FALSE(change[0].apply(*api_));
}

// The server never shows a secret, so a plan never compares it; a change of its object keeps it
// unless the document gives one.
TEST_F(PlanTest, AnEditKeepsTheSecretsTheServerHides) {
  models::Instance kraken{.AuthInfo = std::map<std::string, std::string>{{"username", "u"}, {"password", "p"}},
                          .AuthMode = "BASIC",
                          .Enabled = true,
                          .Endpoint = "http://kraken:8080",
                          .Name = "kraken-1",
                          .Vendor = "kraken"};
  ASSERT_TRUE(client::CreateInstance(*api_, kraken));
  const std::string same =
      "preheat_instances:\n  - {name: kraken-1, vendor: kraken, endpoint: \"http://kraken:8080\"}\n";
  EXPECT_TRUE(Plan(same).empty()) << ::testing::PrintToString(Lines(Plan(same)));
  const auto plan = Plan(
      "preheat_instances:\n  - {name: kraken-1, vendor: kraken, endpoint: \"http://kraken:8080\", description: d}\n");
  ASSERT_EQ(Lines(plan), std::vector<std::string>{"~ preheat instance kraken-1: description \"\" -> \"d\""});
  Apply(plan);
  std::lock_guard lock(server_->store().mu);
  for (const auto& [id, i] : server_->store().preheat_instances)
    if (i.name == "kraken-1") {
      EXPECT_EQ(i.description, "d");
      EXPECT_EQ(i.auth_info.at("password"), "p");
    }
}

}  // namespace
}  // namespace skelda::cmd::config_as_code
