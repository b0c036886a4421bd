// The administration resources served in-process: users, scanners, webhook policies, preheat
// instances and schedules.
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <memory>
#include <string>

#include "devserver/server.hpp"

namespace skelda::devserver {
namespace {

// Tests the administration API of DevServer over real HTTP on the loopback address. The fixture
// starts a fresh server for each test and keeps two clients, one for the administrator and one for
// the ordinary development user. Tests create resources through Create, read them back through
// GetJson and check refusals through Status or, for other users and raw bodies, Send. The New...
// helpers build valid bodies, which the tests then spoil one field at a time to show which rule
// refuses them.
constexpr const char* kBase = "/api/v2.0";

class AdminTest : public ::testing::Test {
 protected:
  void SetUp() override { StartServer(Options{}); }

  // Also called from within a test to swap the server for one with other options. Both clients are
  // rebuilt each time, since a client is tied to the port it was made with.
  void StartServer(Options options) {
    // make_unique builds the new server before the assignment destroys the old one, so the old one
    // is stopped first to keep the two from running side by side.
    if (server_) server_->Stop();
    server_ = std::make_unique<DevServer>(std::move(options));
    // A failed ASSERT leaves only this helper, before the clients are made; when that happens
    // during SetUp, GoogleTest skips the test body.
    ASSERT_TRUE(server_->Start().ok());
    admin_ = Client("admin", kDefaultAdminPassword);
    dev_ = Client(kDevUser, kDevPassword);
  }

  // Call it only after the server has started, because the port is read here. An empty user name
  // sends no credentials at all, which is how tests act as an anonymous caller.
  std::unique_ptr<httplib::Client> Client(const std::string& user, const std::string& password) {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    if (!user.empty()) c->set_basic_auth(user, password);
    return c;
  }

  // Adds kBase itself, so `path` starts after the version prefix. A GET carries no body, even when
  // one is given.
  static httplib::Result Send(httplib::Client& c, const std::string& method, const std::string& path,
                              const std::string& body = "", const httplib::Headers& headers = {}) {
    std::string url = kBase + path;
    if (method == "GET") return c.Get(url, headers);
    if (method == "DELETE") return c.Delete(url, headers, body, "application/json");
    if (method == "POST") return c.Post(url, headers, body, "application/json");
    if (method == "PUT") return c.Put(url, headers, body, "application/json");
    // Whatever isn't one of the four methods above goes out as PATCH.
    return c.Patch(url, headers, body, "application/json");
  }

  // The status of a request by the administrator.
  int Status(const std::string& method, const std::string& path, const Json& body = nullptr) {
    // A null body is sent as empty text; dumping it would send the word `null`.
    auto r = Send(*admin_, method, path, body.is_null() ? "" : body.dump());
    // -1 stands for no answer and can't equal an expected HTTP status, so a dead connection fails
    // the comparison instead of crashing.
    return r ? r->status : -1;
  }

  // Asks as the administrator unless another client is given. The check isn't fatal: without an
  // answer the test goes on with a null value.
  Json GetJson(const std::string& path, httplib::Client* c = nullptr) {
    auto r = Send(c ? *c : *admin_, "GET", path);
    EXPECT_TRUE(r && r->status == 200) << path << ": " << (r ? r->body : "no answer");
    return r ? Json::parse(r->body) : Json();
  }

  // Creates with the administrator and gives the Location header.
  std::string Create(const std::string& path, const Json& body) {
    // The Location it returns already contains the /api/v2.0 prefix that Send adds, so tests cut
    // out the ID before building further paths.
    auto r = Send(*admin_, "POST", path, body.dump());
    EXPECT_TRUE(r && r->status == 201) << path << ": " << (r ? r->body : "no answer");
    return r ? r->get_header_value("Location") : "";
  }

  // Declared before the clients, and members are destroyed in reverse order, so the clients go
  // first.
  std::unique_ptr<DevServer> server_;
  std::unique_ptr<httplib::Client> admin_, dev_;
};

// The email is derived from the name, so two users with different names don't collide on it. The
// default password has upper case, lower case and a digit, as the creation rules tested below
// demand.
Json NewUser(const std::string& name, const std::string& password = "Secret123") {
  return Json{{"username", name},
              {"password", password},
              {"email", name + "@corp.example.org"},
              {"realname", "Orla Venn"},
              {"comment", "test"}};
}

// Follows one account from creation through login to the listing, and checks that its password
// never comes back.
TEST_F(AdminTest, CreatedUserLogsInAndIsListedWithoutPassword) {
  std::string location = Create("/users", NewUser("orla"));
  ASSERT_TRUE(location.starts_with("/api/v2.0/users/"));
  std::string id = location.substr(std::string("/api/v2.0/users/").size());

  auto orla = Client("orla", "Secret123");
  Json me = GetJson("/users/current", orla.get());
  EXPECT_EQ(me["username"], "orla");
  // Ties the two sources of the ID together: the one in Location must be the one the user sees
  // after logging in.
  EXPECT_EQ(std::to_string(me["user_id"].get<int64_t>()), id);
  EXPECT_FALSE(me["sysadmin_flag"].get<bool>());
  EXPECT_EQ(Send(*Client("orla", "wrong"), "GET", "/users/current")->status, 401);

  // The query decodes to `username=~rl`, a partial match: "orla" contains "rl", and a total of 1
  // shows that the other accounts were filtered out.
  auto listed = Send(*admin_, "GET", "/users?page=1&page_size=2&q=username%3D~rl");
  ASSERT_EQ(listed->status, 200);
  EXPECT_EQ(listed->get_header_value("X-Total-Count"), "1");
  Json users = Json::parse(listed->body);
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0]["username"], "orla");
  // Searches the raw text, so the password would be found under any key.
  EXPECT_EQ(Send(*admin_, "GET", "/users")->body.find("Secret123"), std::string::npos);
  EXPECT_FALSE(users[0].contains("password"));
  // The listing the client does to find a name sends page and page_size 0: the default page.
  EXPECT_EQ(GetJson("/users?page=0&page_size=0").size(), 3u);
}

// Separates the two kinds of refusal: 409 for a name or email already taken, 400 for a body that
// breaks a rule.
TEST_F(AdminTest, UserCreationRefusesDuplicatesAndBadBodies) {
  Create("/users", NewUser("orla"));
  EXPECT_EQ(Status("POST", "/users", NewUser("orla")), 409);
  // A new name with a used email, so the 409 can come only from the email.
  Json same_email = NewUser("other");
  same_email["email"] = "orla@corp.example.org";
  EXPECT_EQ(Status("POST", "/users", same_email), 409);

  struct Case {
    const char* what;
    Json body;
  };
  Json no_name = NewUser("x");
  no_name.erase("username");
  Json no_password = NewUser("x");
  no_password.erase("password");
  Json bad_email = NewUser("x");
  bad_email["email"] = "not an email";
  // The password cases fail on one rule each: "Ab1defg" has all the character kinds but just 7
  // characters, while "abcdefg12" and "Abcdefghi" have 9 and lack the upper-case letter or the
  // digit.
  const Case cases[] = {
      {"no username", no_name},
      {"no password", no_password},
      {"illegal character", NewUser("a$b")},
      {"short password", NewUser("x", "Ab1defg")},
      {"no upper-case letter", NewUser("x", "abcdefg12")},
      {"no digit", NewUser("x", "Abcdefghi")},
      {"bad email", bad_email},
      {"username not a string", Json{{"username", 5}, {"password", "Secret123"}}},
      {"not an object", Json::array({1})},
  };
  for (const auto& c : cases) EXPECT_EQ(Status("POST", "/users", c.body), 400) << c.what;
  // Sent as raw text because a Json value can't hold a cut-off document.
  EXPECT_EQ(Send(*admin_, "POST", "/users", "{\"username\":")->status, 400);
  EXPECT_EQ(GetJson("/users").size(), 3u);  // nothing was added
}

// Uses one client for the same user throughout: its credentials stay the same while the server's
// answer changes from 403 to 200 and, after the deletion, to 401.
TEST_F(AdminTest, ElevateAndDeleteUsers) {
  std::string id = Create("/users", NewUser("orla")).substr(std::string("/api/v2.0/users/").size());
  auto orla = Client("orla", "Secret123");
  EXPECT_EQ(Send(*orla, "GET", "/users")->status, 403);
  EXPECT_EQ(Status("PUT", "/users/" + id + "/sysadmin", Json{{"sysadmin_flag", true}}), 200);
  EXPECT_TRUE(GetJson("/users/" + id)["sysadmin_flag"].get<bool>());
  EXPECT_EQ(Send(*orla, "GET", "/users")->status, 200);  // now an administrator

  // The body is valid here, so 404 is about the user; the next two requests name an existing user
  // and fail on the body.
  EXPECT_EQ(Status("PUT", "/users/999/sysadmin", Json{{"sysadmin_flag", true}}), 404);
  EXPECT_EQ(Status("PUT", "/users/" + id + "/sysadmin", Json{{"sysadmin_flag", "yes"}}), 400);
  EXPECT_EQ(Send(*admin_, "PUT", "/users/" + id + "/sysadmin", "nope")->status, 400);

  EXPECT_EQ(Status("DELETE", "/users/" + id), 200);
  EXPECT_EQ(Status("DELETE", "/users/" + id), 404);
  EXPECT_EQ(Status("DELETE", "/users/0"), 404);  // a name that matched nobody resolves to 0
  // Deleting the account also ends its login: the same credentials are now unknown.
  EXPECT_EQ(Send(*orla, "GET", "/users/current")->status, 401);
  EXPECT_EQ(Status("DELETE", "/users/1"), 403);  // the administrator itself
  // Back to the two accounts the server starts with, so the refused deletion of user 1 removed
  // nothing.
  EXPECT_EQ(GetJson("/users").size(), 2u);
}

// Checks each route twice: a known user without the role gets 403, a caller without credentials
// 401.
TEST_F(AdminTest, AdministrationNeedsAnAdministrator) {
  const std::pair<const char*, const char*> routes[] = {
      {"GET", "/users"},
      {"POST", "/users"},
      {"GET", "/users/2"},
      {"DELETE", "/users/1"},
      {"PUT", "/users/2/sysadmin"},
      {"GET", "/scanners"},
      {"POST", "/scanners"},
      {"POST", "/scanners/ping"},
      {"PATCH", "/scanners/x"},
      {"GET", "/scanners/x/metadata"},
      {"GET", "/p2p/preheat/instances"},
      {"POST", "/p2p/preheat/instances"},
      {"DELETE", "/p2p/preheat/instances/x"},
      {"GET", "/schedules"},
  };
  auto anonymous = Client("", "");
  for (const auto& [method, path] : routes) {
    // The body is empty and IDs such as `x` don't exist, so the role has to be checked first;
    // otherwise some routes would answer 400 or 404.
    EXPECT_EQ(Send(*dev_, method, path, "{}")->status, 403) << method << " " << path;
    EXPECT_EQ(Send(*anonymous, method, path, "{}")->status, 401) << method << " " << path;
  }
}

// Only name and URL vary between tests; the remaining fields are valid. is_default is absent, so
// the server decides which scanner is the default.
Json NewScanner(const std::string& name, const std::string& url = "http://trivy.example.com:8080") {
  return Json{{"name", name},
              {"description", "scanner " + name},
              {"url", url},
              {"auth", "Bearer"},
              {"access_credential", "Bearer: token"},
              {"disabled", false},
              {"skip_certVerify", false},
              {"use_internal_addr", true}};
}

// Walks the default flag through registration, promotion, an attempt to clear it and the deletion
// of its holder, and expects one holder after each step.
TEST_F(AdminTest, ScannerRegistrationsKeepExactlyOneDefault) {
  std::string first = Create("/scanners", NewScanner("trivy"));
  std::string second = Create("/scanners", NewScanner("clair", "https://clair.example.com"));
  ASSERT_TRUE(first.starts_with("/api/v2.0/scanners/"));
  std::string uuid1 = first.substr(std::string("/api/v2.0/scanners/").size());
  std::string uuid2 = second.substr(std::string("/api/v2.0/scanners/").size());
  ASSERT_NE(uuid1, uuid2);

  // Joins the names of all default scanners, each followed by a space. One comparison thus checks
  // both count and identity: no default gives "", two give two names.
  auto defaults = [&] {
    std::string names;
    for (const auto& s : GetJson("/scanners"))
      if (s["is_default"].get<bool>()) names += s["name"].get<std::string>() + " ";
    return names;
  };
  EXPECT_EQ(defaults(), "trivy ");  // the first registration
  // Promoting the second scanner must also take the flag from the first, or both names would show
  // up.
  EXPECT_EQ(Status("PATCH", "/scanners/" + uuid2, Json{{"is_default", true}}), 200);
  EXPECT_EQ(defaults(), "clair ");
  // Clearing the flag on the current default is accepted but changes nothing, since that would
  // leave no default.
  EXPECT_EQ(Status("PATCH", "/scanners/" + uuid2, Json{{"is_default", false}}), 200);
  EXPECT_EQ(defaults(), "clair ");

  Json got = GetJson("/scanners/" + uuid1);
  EXPECT_EQ(got["uuid"], uuid1);
  EXPECT_EQ(got["adapter"], "Trivy");
  EXPECT_TRUE(got["use_internal_addr"].get<bool>());
  EXPECT_TRUE(got.contains("skip_certVerify"));

  // Deleting the default hands the flag to the scanner that is left.
  EXPECT_EQ(Status("DELETE", "/scanners/" + uuid2), 200);  // the default one
  EXPECT_EQ(defaults(), "trivy ");
  EXPECT_EQ(Status("DELETE", "/scanners/" + uuid2), 404);
  EXPECT_EQ(Status("GET", "/scanners/" + uuid2), 404);
  EXPECT_EQ(Status("PATCH", "/scanners/" + uuid2, Json{{"is_default", true}}), 404);
}

// Covers the name conflicts, the full update, the metadata and the body checks that create, ping
// and update share.
TEST_F(AdminTest, ScannerCreateUpdateAndPingCheckTheirBodies) {
  std::string uuid = Create("/scanners", NewScanner("trivy")).substr(std::string("/api/v2.0/scanners/").size());
  // Gives the rename below a name to collide with; "trivy" came first and so is the default.
  Create("/scanners", NewScanner("other"));
  EXPECT_EQ(Status("POST", "/scanners", NewScanner("trivy")), 409);

  Json update = NewScanner("trivy-renamed", "https://trivy2.example.com");
  update["description"] = "new";
  update["disabled"] = true;
  EXPECT_EQ(Status("PUT", "/scanners/" + uuid, update), 200);
  Json got = GetJson("/scanners/" + uuid);
  EXPECT_EQ(got["name"], "trivy-renamed");
  EXPECT_EQ(got["description"], "new");
  EXPECT_EQ(got["url"], "https://trivy2.example.com");
  EXPECT_TRUE(got["disabled"].get<bool>());
  EXPECT_TRUE(got["is_default"].get<bool>());  // an update keeps the default
  // Renaming to a name another scanner holds is a conflict, just as creating it would be.
  EXPECT_EQ(Status("PUT", "/scanners/" + uuid, NewScanner("other")), 409);
  EXPECT_EQ(Status("PUT", "/scanners/missing", NewScanner("x")), 404);

  Json metadata = GetJson("/scanners/" + uuid + "/metadata");
  EXPECT_EQ(metadata["scanner"]["name"], "Trivy");
  ASSERT_FALSE(metadata["capabilities"].empty());
  EXPECT_FALSE(metadata["capabilities"][0]["consumes_mime_types"].empty());
  EXPECT_EQ(Status("GET", "/scanners/missing/metadata"), 404);

  // A ping takes a scanner that isn't registered, so the body describes it in full and the path
  // has no ID.
  Json ping{{"name", "new"}, {"url", "http://adapter.example.com"}, {"auth", "None"}};
  EXPECT_EQ(Status("POST", "/scanners/ping", ping), 200);
  EXPECT_EQ(GetJson("/scanners").size(), 2u);  // a ping registers nothing

  Json no_url = NewScanner("x");
  no_url.erase("url");
  Json bad_auth = NewScanner("x");
  bad_auth["auth"] = "Digest";
  // Here the name is present but empty, unlike `no_url`, where the key is missing.
  Json no_name = NewScanner("");
  // Four bad bodies against three routes, twelve requests in all. The update goes to an existing
  // scanner, so its 400 must come from the body and not from the ID.
  for (const auto& body : {no_url, bad_auth, no_name, NewScanner("x", "ftp://host")}) {
    EXPECT_EQ(Status("POST", "/scanners", body), 400) << body.dump();
    EXPECT_EQ(Status("POST", "/scanners/ping", body), 400) << body.dump();
    EXPECT_EQ(Status("PUT", "/scanners/" + uuid, body), 400) << body.dump();
  }
}

// A complete policy with one target. The optional target fields are filled in so that tests can
// see them stored, and later see one of them removed.
Json NewPolicy(const std::string& name, const std::string& type = "http") {
  return Json{{"name", name},
              {"description", "d"},
              {"enabled", true},
              {"event_types", Json::array({"PUSH_ARTIFACT", "DELETE_ARTIFACT"})},
              {"targets", Json::array({Json{{"type", type},
                                            {"address", "https://hooks.example.com/in"},
                                            {"auth_header", "Bearer t"},
                                            {"payload_format", "Default"},
                                            {"skip_cert_verify", true}}})},
              {"creation_time", "0001-01-01T00:00:00.000Z"},
              {"update_time", "0001-01-01T00:00:00.000Z"}};
}

// Project "1" (ID 2) beside project ID 1: with X-Is-Resource-Name: true the digits are a name on
// every project path; without the header they are an ID.
TEST_F(AdminTest, AnAllDigitsNameWithTheHeaderIsAName) {
  Create("/projects", Json{{"project_name", "first"}});
  Create("/projects", Json{{"project_name", "1"}});
  const httplib::Headers by_name{{"X-Is-Resource-Name", "true"}};
  auto named = Send(*admin_, "GET", "/projects/1", "", by_name);
  ASSERT_EQ(named->status, 200);
  EXPECT_EQ(Json::parse(named->body)["name"], "1");
  EXPECT_EQ(GetJson("/projects/1")["name"], "first");

  const Json rule{{"scope_selectors", {{"repository", {{{"decoration", "repoMatches"}, {"pattern", "**"}}}}}},
                  {"tag_selectors", {{{"decoration", "matches"}, {"pattern", "v*"}}}}};
  for (const auto& [path, body] : {std::pair{std::string("/webhook/policies"), NewPolicy("ci")},
                                   std::pair{std::string("/immutabletagrules"), rule}}) {
    SCOPED_TRACE(path);
    auto created = Send(*admin_, "POST", "/projects/1" + path, body.dump(), by_name);
    ASSERT_EQ(created->status, 201) << created->body;
    EXPECT_EQ(GetJson("/projects/first" + path).size(), 0u);
    EXPECT_EQ(GetJson("/projects/2" + path).size(), 1u);
    auto listed = Send(*admin_, "GET", "/projects/1" + path, "", by_name);
    EXPECT_EQ(Json::parse(listed->body).size(), 1u);
    const std::string id = std::to_string(Json::parse(listed->body)[0]["id"].get<int64_t>());
    EXPECT_EQ(Send(*admin_, "DELETE", "/projects/1" + path + "/" + id, "", by_name)->status, 200);
    EXPECT_EQ(GetJson("/projects/2" + path).size(), 0u);
  }
}

// Shows that a policy belongs to one project: its name must be unique only there, and its ID works
// only under that project's path.
TEST_F(AdminTest, WebhookPoliciesLiveInTheirProject) {
  Create("/projects", Json{{"project_name", "hooks"}, {"public", true}});
  Create("/projects", Json{{"project_name", "elsewhere"}, {"public", true}});
  std::string location = Create("/projects/hooks/webhook/policies", NewPolicy("ci"));
  std::string id = location.substr(location.rfind('/') + 1);
  // The project was addressed by name but Location gives its number, 1 for the first project
  // created on this fresh server.
  ASSERT_TRUE(location.starts_with("/api/v2.0/projects/1/webhook/policies/"));
  EXPECT_EQ(Status("POST", "/projects/hooks/webhook/policies", NewPolicy("ci")), 409);
  Create("/projects/elsewhere/webhook/policies", NewPolicy("ci"));  // names are per project

  auto listed = Send(*admin_, "GET", "/projects/hooks/webhook/policies");
  ASSERT_EQ(listed->status, 200);
  EXPECT_EQ(listed->get_header_value("X-Total-Count"), "1");
  Json policy = Json::parse(listed->body)[0];
  EXPECT_EQ(policy["name"], "ci");
  EXPECT_EQ(policy["creator"], "admin");
  EXPECT_EQ(policy["targets"][0]["auth_header"], "Bearer t");
  EXPECT_TRUE(policy["targets"][0]["skip_cert_verify"].get<bool>());
  // A project's number and its name lead to the same listing.
  EXPECT_EQ(GetJson("/projects/1/webhook/policies"), GetJson("/projects/hooks/webhook/policies"));

  // Repeats the lookup with the header that marks the project part of the path as a name; the
  // policy is still given by ID.
  auto by_name = Send(*admin_, "GET", "/projects/hooks/webhook/policies/" + id, "", {{"X-Is-Resource-Name", "true"}});
  ASSERT_EQ(by_name->status, 200);
  EXPECT_EQ(Json::parse(by_name->body)["id"].get<int64_t>(), policy["id"].get<int64_t>());
  // The policy exists, but under another project, so here it counts as not found.
  EXPECT_EQ(Status("GET", "/projects/elsewhere/webhook/policies/" + id), 404);

  Json update = NewPolicy("ci-renamed", "slack");
  update["enabled"] = false;
  // An update replaces the whole policy: the field left out of this body must be gone afterwards,
  // not kept from the old one.
  update["targets"][0].erase("payload_format");
  EXPECT_EQ(Status("PUT", "/projects/hooks/webhook/policies/" + id, update), 200);
  Json got = GetJson("/projects/hooks/webhook/policies/" + id);
  EXPECT_EQ(got["name"], "ci-renamed");
  EXPECT_FALSE(got["enabled"].get<bool>());
  EXPECT_EQ(got["targets"][0]["type"], "slack");
  EXPECT_FALSE(got["targets"][0].contains("payload_format"));
  EXPECT_EQ(Status("PUT", "/projects/hooks/webhook/policies/999", update), 404);

  // The delete through the wrong project must leave the policy alone, which the 200 of the next
  // delete confirms.
  EXPECT_EQ(Status("DELETE", "/projects/elsewhere/webhook/policies/" + id), 404);
  EXPECT_EQ(Status("DELETE", "/projects/hooks/webhook/policies/" + id), 200);
  EXPECT_EQ(Status("DELETE", "/projects/hooks/webhook/policies/" + id), 404);
  EXPECT_TRUE(GetJson("/projects/hooks/webhook/policies").empty());
  EXPECT_EQ(Status("GET", "/projects/missing/webhook/policies"), 404);
}

// First the body rules, with create and update held to the same ones, then who may touch the
// policies of a project.
TEST_F(AdminTest, WebhookPoliciesRefuseBadBodiesAndStrangers) {
  Create("/projects", Json{{"project_name", "hooks"}, {"public", true}});
  std::string id = Create("/projects/hooks/webhook/policies", NewPolicy("ci"));
  id = id.substr(id.rfind('/') + 1);

  // Each case is a function that spoils a valid policy, so the table shows only the one thing that
  // is wrong.
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
  };
  const Case cases[] = {
      {"no name", [](Json& p) { p.erase("name"); }},
      {"no event types", [](Json& p) { p["event_types"] = Json::array(); }},
      {"unknown event type", [](Json& p) { p["event_types"] = Json::array({"PUSH_IMAGE"}); }},
      {"no targets", [](Json& p) { p["targets"] = Json::array(); }},
      {"unknown notify type", [](Json& p) { p["targets"][0]["type"] = "email"; }},
      {"address without scheme", [](Json& p) { p["targets"][0]["address"] = "hooks.example.com"; }},
      {"unknown payload format", [](Json& p) { p["targets"][0]["payload_format"] = "Xml"; }},
      {"enabled not a boolean", [](Json& p) { p["enabled"] = "yes"; }},
  };
  for (const auto& c : cases) {
    // Built anew for every case, so one change can't leak into the next. The name "other" is
    // unused, which rules out a 409.
    Json body = NewPolicy("other");
    c.change(body);
    EXPECT_EQ(Status("POST", "/projects/hooks/webhook/policies", body), 400) << c.what;
    EXPECT_EQ(Status("PUT", "/projects/hooks/webhook/policies/" + id, body), 400) << c.what;
  }
  // Still the one policy from the start, so no refused create was stored.
  EXPECT_EQ(GetJson("/projects/hooks/webhook/policies").size(), 1u);

  // A public project of someone else: readable, but its policies are the owner's.
  EXPECT_EQ(Send(*dev_, "GET", "/projects/hooks/webhook/policies")->status, 403);
  EXPECT_EQ(Send(*dev_, "POST", "/projects/hooks/webhook/policies", NewPolicy("x").dump())->status, 403);
  EXPECT_EQ(Send(*dev_, "DELETE", "/projects/hooks/webhook/policies/" + id)->status, 403);
  // The counterpart to the refusals above: in a project of their own, the same user may create the
  // very policy that was just refused.
  auto dev_project = Send(*dev_, "POST", "/projects", R"({"project_name":"mine"})");
  ASSERT_EQ(dev_project->status, 201);
  EXPECT_EQ(Send(*dev_, "POST", "/projects/mine/webhook/policies", NewPolicy("x").dump())->status, 201);

  Json events = GetJson("/projects/hooks/webhook/events");
  EXPECT_EQ(events["event_type"].size(), 10u);
  EXPECT_EQ(events["notify_type"], Json::array({"http", "slack"}));
}

// Preheat instances are addressed by name: Location ends in "p1", not in a generated ID.
TEST_F(AdminTest, PreheatInstancesByName) {
  Json instance{{"name", "p1"},
                {"vendor", "Dragonfly"},
                {"endpoint", "http://df.example.com:8002"},
                {"auth_mode", "BASIC"},
                {"enabled", true},
                {"insecure", false},
                {"default", false},
                {"description", "d"},
                {"auth_info", Json{{"username", "u"}, {"password", "Pass1234"}, {"token", ""}}}};
  EXPECT_EQ(Create("/p2p/preheat/instances", instance), "/api/v2.0/p2p/preheat/instances/p1");
  EXPECT_EQ(Status("POST", "/p2p/preheat/instances", instance), 409);
  // Name, vendor and endpoint are enough; everything else may be left out.
  Create("/p2p/preheat/instances", Json{{"name", "p2"}, {"vendor", "kraken"}, {"endpoint", "https://k.example.com"}});

  // Descending by name with one entry per page puts p2 first, while the total still counts both
  // instances.
  auto listed = Send(*admin_, "GET", "/p2p/preheat/instances?page=1&page_size=1&sort=-name");
  ASSERT_EQ(listed->status, 200);
  EXPECT_EQ(listed->get_header_value("X-Total-Count"), "2");
  EXPECT_EQ(Json::parse(listed->body)[0]["name"], "p2");
  // The query decodes to `name=p1`. The vendor was sent as "Dragonfly" and comes back in lower
  // case, so vendor names are matched without regard to case.
  Json p1 = GetJson("/p2p/preheat/instances?q=name%3Dp1")[0];
  EXPECT_EQ(p1["vendor"], "dragonfly");
  EXPECT_EQ(p1["auth_mode"], "BASIC");
  EXPECT_EQ(p1["auth_info"]["username"], "u");
  EXPECT_EQ(listed->body.find("Pass1234"), std::string::npos);
  // This listing holds both instances, including p1, which was created with that password.
  EXPECT_EQ(GetJson("/p2p/preheat/instances").dump().find("Pass1234"), std::string::npos);
  EXPECT_GT(p1["setup_timestamp"].get<int64_t>(), 0);
  EXPECT_TRUE(p1["enabled"].get<bool>());

  // Each body has one defect and an unused name, so neither a second fault nor a conflict can
  // explain the 400.
  const std::pair<const char*, Json> bad[] = {
      {"no name", Json{{"vendor", "kraken"}, {"endpoint", "https://k.example.com"}}},
      {"unknown vendor", Json{{"name", "x"}, {"vendor", "torrent"}, {"endpoint", "https://k.example.com"}}},
      {"bad endpoint", Json{{"name", "x"}, {"vendor", "kraken"}, {"endpoint", "k.example.com"}}},
      {"bad auth mode",
       Json{{"name", "x"}, {"vendor", "kraken"}, {"endpoint", "https://k.example.com"}, {"auth_mode", "KEY"}}},
  };
  for (const auto& [what, body] : bad) EXPECT_EQ(Status("POST", "/p2p/preheat/instances", body), 400) << what;

  EXPECT_EQ(Status("DELETE", "/p2p/preheat/instances/p1"), 200);
  EXPECT_EQ(Status("DELETE", "/p2p/preheat/instances/p1"), 404);
  EXPECT_EQ(GetJson("/p2p/preheat/instances").size(), 1u);
  EXPECT_EQ(GetJson("/p2p/preheat/providers").size(), 2u);
}

// Compares the plain server from SetUp, which has no schedules, with one started on the "demo"
// seed.
TEST_F(AdminTest, DemoSeedHasAdministrationData) {
  EXPECT_TRUE(GetJson("/schedules").empty());
  Options options;
  options.seed = "demo";
  // Replaces the server and both clients, so the requests below reach the seeded one.
  StartServer(options);

  // Three schedules at two per page leave 3 - 2 = 1 for the second page.
  auto page = Send(*admin_, "GET", "/schedules?page=2&page_size=2");
  ASSERT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("X-Total-Count"), "3");
  Json tasks = Json::parse(page->body);
  ASSERT_EQ(tasks.size(), 1u);
  for (const char* key : {"id", "vendor_type", "vendor_id", "cron", "update_time"})
    EXPECT_TRUE(tasks[0].contains(key)) << key;

  Json scanners = GetJson("/scanners");
  ASSERT_EQ(scanners.size(), 1u);
  EXPECT_TRUE(scanners[0]["is_default"].get<bool>());
  // Looks the seeded scanner up by its own uuid, to show that the listing and the single lookup
  // agree.
  EXPECT_EQ(GetJson("/scanners/" + scanners[0]["uuid"].get<std::string>())["name"], scanners[0]["name"]);
  EXPECT_EQ(GetJson("/projects/library/webhook/policies").size(), 1u);
  EXPECT_EQ(GetJson("/p2p/preheat/instances").size(), 1u);
  // A lower bound above the two accounts of a plain server, so the seed must have added users.
  EXPECT_GE(GetJson("/users").size(), 4u);
  // A reset brings back what a test deleted.
  EXPECT_EQ(
      Status("DELETE", "/p2p/preheat/instances/" + GetJson("/p2p/preheat/instances")[0]["name"].get<std::string>()),
      200);
  // The administrator's client is used again without being rebuilt, so a reset has to keep the
  // port and the login working.
  server_->Reset();
  EXPECT_EQ(GetJson("/p2p/preheat/instances").size(), 1u);
}

}  // namespace
}  // namespace skelda::devserver
