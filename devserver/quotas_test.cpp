// Quotas, immutable tag rules and the system CVE allowlist, through the HTTP interface.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "devserver/server.hpp"

namespace skelda::devserver {
namespace {

// Runs a real server inside the test process and talks to it through two HTTP clients, one logged
// in as the administrator and one as the ordinary user. Tests send a request, check the status
// code and then read the state back, so that a refused change is also shown to have left nothing
// behind. The base fixture owns the server and the clients; a derived one adds a project and
// helpers for tag rules. A fixture object is made anew for each test, so no state carries over
// between them.
constexpr int64_t kGiB = int64_t{1} << 30;

class DevServerApi : public ::testing::Test {
 protected:
  // May be called again within a test: the new server replaces the one from SetUp, and both
  // clients are rebuilt because the new server can listen on another port. A failed ASSERT here
  // only leaves this function.
  void StartServer(const std::string& seed = "") {
    Options options;
    options.seed = seed;
    server_ = std::make_unique<DevServer>(options);
    ASSERT_TRUE(server_->Start().ok());
    admin_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    admin_->set_basic_auth("admin", kDefaultAdminPassword);
    dev_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    dev_->set_basic_auth(kDevUser, kDevPassword);
  }
  void SetUp() override { StartServer(); }

  // A request that got no answer gives -1, which matches no HTTP status, so the comparison fails
  // instead of reading through an empty result.
  static int Status(const httplib::Result& r) { return r ? r->status : -1; }
  // Gives null for a missing answer or an empty body. The status is not looked at, and a body that
  // is not JSON makes the parser throw.
  static Json Body(const httplib::Result& r) { return r && !r->body.empty() ? Json::parse(r->body) : Json(); }

  // Returns the status instead of asserting it, so tests can also expect a refusal.
  int CreateProject(httplib::Client& c, const Json& body) {
    return Status(c.Post("/api/v2.0/projects", body.dump(), "application/json"));
  }
  // The quota whose reference is the named project; null when there is none.
  Json QuotaOf(const std::string& project) {
    // Reads a single page of 100, which covers the handful of projects these tests create.
    for (const auto& q : Body(admin_->Get("/api/v2.0/quotas?page_size=100")))
      if (q["ref"].value("name", "") == project) return q;
    return Json();
  }
  // Takes the body as raw text so that broken JSON can be sent as well; the path is given without
  // the API prefix.
  int Put(httplib::Client& c, const std::string& path, const std::string& body) {
    return Status(c.Put("/api/v2.0" + path, body, "application/json"));
  }

  // Declared before the clients, so it is destroyed after them.
  std::unique_ptr<DevServer> server_;
  std::unique_ptr<httplib::Client> admin_, dev_;
};

// Follows a quota through its whole life: it appears with the project, is reachable by several
// routes and goes away with the project.
TEST_F(DevServerApi, ProjectCreationGivesItsQuotaAndDeletionRemovesIt) {
  ASSERT_EQ(CreateProject(*admin_, {{"project_name", "limited"}, {"storage_limit", 5 * kGiB}}), 201);
  ASSERT_EQ(CreateProject(*admin_, {{"project_name", "open"}}), 201);
  // One below -1, the value that a project created without a limit reports.
  ASSERT_EQ(CreateProject(*admin_, {{"project_name", "bad"}, {"storage_limit", -2}}), 400);

  Json limited = QuotaOf("limited");
  ASSERT_TRUE(limited.is_object());
  EXPECT_EQ(limited["hard"]["storage"], 5 * kGiB);
  EXPECT_EQ(limited["used"]["storage"], 0);
  EXPECT_EQ(limited["ref"]["owner_name"], "admin");
  EXPECT_EQ(QuotaOf("open")["hard"]["storage"], -1);
  // The refused creation must not leave a quota behind.
  EXPECT_TRUE(QuotaOf("bad").is_null());

  // By quota ID, and by the project ID in the list filter.
  std::string id = std::to_string(limited["id"].get<int64_t>());
  EXPECT_EQ(Body(admin_->Get("/api/v2.0/quotas/" + id)), limited);
  // The filter takes the project's ID, not the quota's own; the two are separate numbers.
  auto by_ref = Body(admin_->Get("/api/v2.0/quotas?reference=project&reference_id=" +
                                 std::to_string(limited["ref"]["id"].get<int64_t>())));
  ASSERT_EQ(by_ref.size(), 1u);
  EXPECT_EQ(by_ref[0]["id"], limited["id"]);
  // An unknown reference type matches nothing and gives an empty list rather than an error.
  EXPECT_EQ(Body(admin_->Get("/api/v2.0/quotas?reference=other")), Json::array());

  // The project summary reports the same limit.
  auto summary = Body(admin_->Get("/api/v2.0/projects/limited/summary"));
  EXPECT_EQ(summary["quota"]["hard"]["storage"], 5 * kGiB);

  ASSERT_EQ(Status(admin_->Delete("/api/v2.0/projects/limited")), 200);
  // Uses the ID saved before the deletion, since the quota can no longer be found by its project
  // name.
  EXPECT_EQ(Status(admin_->Get("/api/v2.0/quotas/" + id)), 404);
  EXPECT_TRUE(QuotaOf("limited").is_null());
}

TEST_F(DevServerApi, QuotaListPagesAndSorts) {
  // The limits grow with the creation order, so a descending sort must turn that order round: p3,
  // p2, p1.
  for (int i = 1; i <= 3; ++i)
    ASSERT_EQ(CreateProject(*admin_, {{"project_name", "p" + std::to_string(i)}, {"storage_limit", i * kGiB}}), 201);

  // Sorts by a nested field. With limits of 3, 2 and 1 GiB, page 1 must hold p3 and p2, which
  // shows that sorting happens before the page is cut.
  auto first = admin_->Get("/api/v2.0/quotas?page=1&page_size=2&sort=-hard.storage");
  ASSERT_EQ(Status(first), 200);
  EXPECT_EQ(first->get_header_value("X-Total-Count"), "3");
  EXPECT_NE(first->get_header_value("Link").find("rel=\"next\""), std::string::npos);
  auto page = Body(first);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0]["ref"]["name"], "p3");
  EXPECT_EQ(page[1]["ref"]["name"], "p2");

  auto second = Body(admin_->Get("/api/v2.0/quotas?page=2&page_size=2&sort=-hard.storage"));
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]["ref"]["name"], "p1");
  // What the quota picker sends: page 0 and page size 0 mean the defaults.
  EXPECT_EQ(Body(admin_->Get("/api/v2.0/quotas?page=0&page_size=0")).size(), 3u);
}

// Goes from 1 GiB to 50 GiB to -1 and leaves the quota there, so that any refused update that
// still took effect would be noticed.
TEST_F(DevServerApi, QuotaUpdateSetsTheLimitAndRefusesBadValues) {
  ASSERT_EQ(CreateProject(*admin_, {{"project_name", "p"}, {"storage_limit", kGiB}}), 201);
  std::string path = "/quotas/" + std::to_string(QuotaOf("p")["id"].get<int64_t>());

  EXPECT_EQ(Put(*admin_, path, Json{{"hard", {{"storage", 50 * kGiB}}}}.dump()), 200);
  EXPECT_EQ(QuotaOf("p")["hard"]["storage"], 50 * kGiB);
  EXPECT_EQ(Put(*admin_, path, R"({"hard":{"storage":-1}})"), 200);
  EXPECT_EQ(QuotaOf("p")["hard"]["storage"], -1);

  // Covers a value below -1, a text, a fraction, a resource other than storage, an empty and a
  // non-object "hard", a body without it, a body that is not an object, and broken JSON.
  for (const char* bad :
       {R"({"hard":{"storage":-2}})", R"({"hard":{"storage":"50GiB"}})", R"({"hard":{"storage":1.5}})",
        R"({"hard":{"count":5}})", R"({"hard":{}})", R"({"hard":5})", R"({})", "[]", "{"}) {
    EXPECT_EQ(Put(*admin_, path, bad), 400) << bad;
  }
  EXPECT_EQ(QuotaOf("p")["hard"]["storage"], -1) << "a refused update changed the limit";

  EXPECT_EQ(Put(*admin_, "/quotas/9999", R"({"hard":{"storage":1}})"), 404);
  EXPECT_EQ(Status(admin_->Get("/api/v2.0/quotas/9999")), 404);
  // The body is valid, so the refusal comes from the user's role; the check after it confirms that
  // the limit is untouched.
  EXPECT_EQ(Put(*dev_, path, R"({"hard":{"storage":1}})"), 403);
  EXPECT_EQ(QuotaOf("p")["hard"]["storage"], -1);
}

// The administrator owns a private and a public project and the ordinary user owns a third, which
// separates access through visibility from access through ownership.
TEST_F(DevServerApi, NonAdministratorsSeeOnlyQuotasOfReadableProjects) {
  ASSERT_EQ(CreateProject(*admin_, {{"project_name", "hidden"}, {"public", false}}), 201);
  ASSERT_EQ(CreateProject(*admin_, {{"project_name", "shown"}, {"public", true}}), 201);
  ASSERT_EQ(CreateProject(*dev_, {{"project_name", "mine"}}), 201);

  std::vector<std::string> names;
  for (const auto& q : Body(dev_->Get("/api/v2.0/quotas"))) names.push_back(q["ref"]["name"]);
  // Comparing whole vectors also fixes the order, here that of creation.
  EXPECT_EQ(names, (std::vector<std::string>{"shown", "mine"}));
  // The list silently leaves the quota out, whereas asking for it by ID is answered with 403. The
  // administrator's client supplies the ID.
  EXPECT_EQ(Status(dev_->Get("/api/v2.0/quotas/" + std::to_string(QuotaOf("hidden")["id"].get<int64_t>()))), 403);
}

TEST_F(DevServerApi, DemoSeedHasQuotasRulesAndAllowlist) {
  // Replaces the empty server that SetUp has already started.
  StartServer("demo");
  auto quotas = Body(admin_->Get("/api/v2.0/quotas?page_size=100"));
  ASSERT_EQ(quotas.size(), 4u);
  bool some_id_differs = false;
  // One differing pair is enough. If all IDs were equal, code that confuses a quota ID with a
  // project ID would go unnoticed.
  for (const auto& q : quotas) some_id_differs |= q["id"] != q["ref"]["id"];
  EXPECT_TRUE(some_id_differs) << "quota IDs should not stand in for project IDs";
  // A copy from before the deletion below, used as the baseline for the usage.
  Json team = QuotaOf("team-a");
  EXPECT_EQ(team["hard"]["storage"], 10 * kGiB);
  // Usage follows the project's repositories.
  int64_t gateway_size = 0;
  {
    // The test reads the store directly while server threads may use it, so it holds the store's
    // mutex. The inner block releases it before the next request, so that a handler needing the
    // mutex is not kept waiting.
    std::lock_guard lock(server_->store().mu);
    auto* project = server_->store().FindProjectByName("team-a");
    gateway_size = server_->store().FindRepository(project->id, "team-a/backend/api/gateway")->size;
  }
  ASSERT_GT(gateway_size, 0);
  // The repository is named without its project, and its slashes are escaped so that the name
  // stays one path segment.
  ASSERT_EQ(Status(admin_->Delete("/api/v2.0/projects/team-a/repositories/backend%2Fapi%2Fgateway")), 200);
  // Usage must fall by exactly the size read from the store.
  EXPECT_EQ(QuotaOf("team-a")["used"]["storage"], team["used"]["storage"].get<int64_t>() - gateway_size);

  EXPECT_FALSE(Body(admin_->Get("/api/v2.0/projects/library/immutabletagrules")).empty());
  EXPECT_EQ(Body(dev_->Get("/api/v2.0/system/CVEAllowlist"))["items"].size(), 2u);
}

// Adds an empty project "p" to the base fixture, with helpers that build, create and list its
// rules.
class ImmutableRules : public DevServerApi {
 protected:
  // The base SetUp must come first, because it creates the server and the client used here.
  void SetUp() override {
    DevServerApi::SetUp();
    ASSERT_EQ(CreateProject(*admin_, {{"project_name", "p"}}), 201);
  }
  // Makes a rule with one repository selector and one tag selector. The extra pair of braces
  // around each selector turns it into an array of one object, the form the server expects.
  static std::string Rule(const std::string& repo_decoration, const std::string& repos,
                          const std::string& tag_decoration, const std::string& tags) {
    return Json{{"scope_selectors", {{"repository", {{{"decoration", repo_decoration}, {"pattern", repos}}}}}},
                {"tag_selectors", {{{"decoration", tag_decoration}, {"pattern", tags}}}}}
        .dump();
  }
  Json List() { return Body(admin_->Get("/api/v2.0/projects/p/immutabletagrules")); }
  // Returns the whole answer, not just the status, because one test reads its Location header.
  httplib::Result Create(const std::string& body) {
    return admin_->Post("/api/v2.0/projects/p/immutabletagrules", body, "application/json");
  }
};

TEST_F(ImmutableRules, CreateListUpdateDelete) {
  auto created = Create(Rule("repoMatches", "**", "excludes", "latest"));
  ASSERT_EQ(Status(created), 201);
  auto rules = List();
  ASSERT_EQ(rules.size(), 1u);
  // A copy of the rule as created; later steps edit it and compare against it.
  const Json rule = rules[0];
  std::string path = "/projects/p/immutabletagrules/" + std::to_string(rule["id"].get<int64_t>());
  std::string location = created->get_header_value("Location");
  // Only the two ends are compared, which leaves open how the project is written in between.
  EXPECT_TRUE(location.starts_with("/api/v2.0/projects/") &&
              location.ends_with("/immutabletagrules/" + std::to_string(rule["id"].get<int64_t>())))
      << location;
  EXPECT_EQ(rule["scope_selectors"]["repository"][0]["decoration"], "repoMatches");
  EXPECT_EQ(rule["scope_selectors"]["repository"][0]["pattern"], "**");
  EXPECT_EQ(rule["tag_selectors"][0]["decoration"], "excludes");
  EXPECT_EQ(rule["tag_selectors"][0]["pattern"], "latest");
  EXPECT_EQ(rule["disabled"], false);

  // The same selectors again conflict; another rule is fine.
  EXPECT_EQ(Status(Create(Rule("repoMatches", "**", "excludes", "latest"))), 409);
  // This second rule stays to the end and accounts for the one entry left after the deletion
  // below.
  ASSERT_EQ(Status(Create(Rule("repoExcludes", "tmp*", "matches", "v1.*,v2.*"))), 201);

  // Disabling sends the rule back with "disabled"; the selectors stay.
  Json disabled = rule;
  disabled["disabled"] = true;
  EXPECT_EQ(Put(*admin_, path, disabled.dump()), 200);
  EXPECT_EQ(List()[0]["disabled"], true);
  // A body with nothing but this field is accepted; selectors that are not sent are kept rather
  // than cleared.
  EXPECT_EQ(Put(*admin_, path, R"({"disabled":false})"), 200);
  EXPECT_EQ(List()[0]["disabled"], false);
  EXPECT_EQ(List()[0]["tag_selectors"], rule["tag_selectors"]);
  // The reverse case: new selectors without "disabled".
  EXPECT_EQ(Put(*admin_, path, Rule("repoMatches", "app", "matches", "v*")), 200);
  EXPECT_EQ(List()[0]["scope_selectors"]["repository"][0]["pattern"], "app");

  EXPECT_EQ(Status(admin_->Delete("/api/v2.0" + path)), 200);
  EXPECT_EQ(List().size(), 1u);
  // A second deletion and an update of the deleted rule both find nothing.
  EXPECT_EQ(Status(admin_->Delete("/api/v2.0" + path)), 404);
  EXPECT_EQ(Put(*admin_, path, R"({"disabled":true})"), 404);
  EXPECT_EQ(Status(admin_->Delete("/api/v2.0/projects/p/immutabletagrules/0")), 400);  // nothing chosen
  EXPECT_EQ(Status(admin_->Delete("/api/v2.0/projects/nope/immutabletagrules/1")), 404);
  // The rule itself is valid, so only the missing right to change the project can cause the
  // refusal.
  EXPECT_EQ(Status(dev_->Post("/api/v2.0/projects/p/immutabletagrules", Rule("repoMatches", "**", "matches", "x"),
                              "application/json")),
            403);
}

// Joins one valid half with one broken or missing part, so that each such refusal has a single
// cause. Repository selectors and tag selectors have their own decoration words, and swapping them
// is an error.
TEST_F(ImmutableRules, MalformedRulesAreRefused) {
  const std::string valid_scope = R"("scope_selectors":{"repository":[{"decoration":"repoMatches","pattern":"**"}]})";
  const std::string valid_tags = R"("tag_selectors":[{"decoration":"matches","pattern":"v*"}])";
  for (const std::string& bad : {
           std::string("[]"),
           std::string("{"),
           "{" + valid_scope + "}",  // no tag selectors
           "{" + valid_tags + "}",   // no scope selectors
           "{" + valid_scope + R"(,"tag_selectors":[]})",
           "{" + valid_scope + R"(,"tag_selectors":[{"decoration":"repoMatches","pattern":"v*"}]})",
           "{" + valid_scope + R"(,"tag_selectors":[{"decoration":"matches","pattern":""}]})",
           "{" + valid_scope + R"(,"tag_selectors":[{"decoration":"matches","pattern":7}]})",
           "{" + valid_tags + R"(,"scope_selectors":{"repository":[{"decoration":"matches","pattern":"**"}]}})",
           "{" + valid_tags + R"(,"scope_selectors":{"namespace":[{"decoration":"repoMatches","pattern":"**"}]}})",
           "{" + valid_scope + "," + valid_tags + R"(,"disabled":"yes"})",
       }) {
    EXPECT_EQ(Status(Create(bad)), 400) << bad;
  }
  EXPECT_TRUE(List().empty());

  // Proves that the two halves are valid together, so the refusals above came from the broken
  // parts.
  ASSERT_EQ(Status(Create("{" + valid_scope + "," + valid_tags + "}")), 201);
  std::string path = "/projects/p/immutabletagrules/" + std::to_string(List()[0]["id"].get<int64_t>());
  EXPECT_EQ(Put(*admin_, path, R"({"disabled":"true"})"), 400);
  // An update checks its selectors as creation does; this one lacks a pattern.
  EXPECT_EQ(Put(*admin_, path, R"({"tag_selectors":[{"decoration":"excludes"}]})"), 400);
  EXPECT_EQ(List()[0]["disabled"], false);
}

TEST_F(ImmutableRules, ListPages) {
  // The tag patterns must differ, because a rule with the same selectors would be answered with
  // 409.
  for (const char* tags : {"a", "b", "c"}) ASSERT_EQ(Status(Create(Rule("repoMatches", "**", "matches", tags))), 201);
  auto page = admin_->Get("/api/v2.0/projects/p/immutabletagrules?page=2&page_size=2");
  ASSERT_EQ(Status(page), 200);
  EXPECT_EQ(page->get_header_value("X-Total-Count"), "3");
  ASSERT_EQ(Body(page).size(), 1u);
  // Rules come in creation order, so the third one is alone on the second page of two.
  EXPECT_EQ(Body(page)[0]["tag_selectors"][0]["pattern"], "c");
}

TEST_F(DevServerApi, CveAllowlistIsReplacedWholeByAdministratorsOnly) {
  auto initial = Body(dev_->Get("/api/v2.0/system/CVEAllowlist"));
  EXPECT_EQ(initial["items"], Json::array());

  // Sends timestamps of its own as well; the stored creation time must survive them.
  const std::string put = R"({"items":[{"cve_id":"CVE-2024-1"},{"cve_id":"CVE-2024-2"}],"expires_at":1767139200,)"
                          R"("creation_time":"0001-01-01T00:00:00.000Z","update_time":"0001-01-01T00:00:00.000Z"})";
  EXPECT_EQ(Put(*admin_, "/system/CVEAllowlist", put), 200);
  auto list = Body(dev_->Get("/api/v2.0/system/CVEAllowlist"));
  // Comparing the whole array checks that the items hold nothing but their IDs.
  EXPECT_EQ(list["items"], Json::parse(R"([{"cve_id":"CVE-2024-1"},{"cve_id":"CVE-2024-2"}])"));
  EXPECT_EQ(list["expires_at"], 1767139200);
  EXPECT_EQ(list["id"], initial["id"]);
  EXPECT_EQ(list["creation_time"], initial["creation_time"]);

  // Entries not sent again are gone; an empty piece is kept as an item without an ID.
  EXPECT_EQ(Put(*admin_, "/system/CVEAllowlist", R"({"items":[{"cve_id":"CVE-2024-3"},{}],"expires_at":0})"), 200);
  list = Body(admin_->Get("/api/v2.0/system/CVEAllowlist"));
  EXPECT_EQ(list["items"].size(), 2u);
  EXPECT_EQ(list["items"][0]["cve_id"], "CVE-2024-3");
  EXPECT_EQ(list["expires_at"], 0);

  EXPECT_EQ(Put(*dev_, "/system/CVEAllowlist", R"({"items":[],"expires_at":0})"), 403);
  // Covers items that are not an array, an entry that is not an object, a numeric ID, a repeated
  // ID, an expiry that is text or negative, a body that is not an object, and broken JSON.
  for (const char* bad : {R"({"items":{}})", R"({"items":["CVE-1"]})", R"({"items":[{"cve_id":5}]})",
                          R"({"items":[{"cve_id":"CVE-1"},{"cve_id":"CVE-1"}]})",
                          R"({"items":[],"expires_at":"never"})", R"({"items":[],"expires_at":-5})", "[]", "{"}) {
    EXPECT_EQ(Put(*admin_, "/system/CVEAllowlist", bad), 400) << bad;
  }
  EXPECT_EQ(Body(admin_->Get("/api/v2.0/system/CVEAllowlist"))["items"][0]["cve_id"], "CVE-2024-3")
      << "a refused update changed the allowlist";
}

}  // namespace
}  // namespace skelda::devserver
