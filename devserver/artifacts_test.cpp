// Artifacts, their scans, tags and labels, and the label resource, against the demo data.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "devserver/server.hpp"

namespace skelda::devserver {
namespace {

// Tests append the repository's name within the project. A slash inside that name is written %2F,
// as in team%2Fapp, so that it stays one path segment.
const std::string kLibrary = "/api/v2.0/projects/library/repositories/";

// GoogleTest builds a new fixture for each TEST_F, so each test starts its own server with new
// demo data, and labels, tags or deletions made by one test don't reach the next. Requests go over
// real HTTP through the helpers below, as admin unless a test passes dev_.
class ArtifactsTest : public ::testing::Test {
 protected:
  // Static because it runs in the initializer of server_, before the fixture object is complete.
  static Options Demo() {
    Options o;
    o.seed = "demo";
    return o;
  }

  // The clients can't be built earlier, as the port is read from the running server. A failed
  // start is a fatal failure, so GoogleTest skips the test body.
  void SetUp() override {
    ASSERT_TRUE(server_.Start().ok());
    admin_ = std::make_unique<httplib::Client>("127.0.0.1", server_.port());
    admin_->set_basic_auth("admin", kDefaultAdminPassword);
    dev_ = std::make_unique<httplib::Client>("127.0.0.1", server_.port());
    dev_->set_basic_auth(kDevUser, kDevPassword);
  }

  // The status of a request, and its body as JSON (null when empty).
  struct Answer {
    // Stays 0 when no response came at all, so a transport failure fails a status check instead of
    // crashing the test.
    int status = 0;
    Json body;
    httplib::Headers headers;
    // A missing header reads as "", which lets callers compare or search without a check of their
    // own.
    std::string Header(const std::string& name) const {
      auto it = headers.find(name);
      return it == headers.end() ? "" : it->second;
    }
  };

  // Body text that isn't JSON makes the parse throw and so fails the test. Error answers are
  // therefore held to JSON as well.
  static Answer Read(const httplib::Result& r) {
    if (!r) return {};
    Answer a{r->status, Json(), r->headers};
    if (!r->body.empty()) a.body = Json::parse(r->body);
    return a;
  }

  // A null client means admin. The pointer is only borrowed, so callers pass dev_.get() and the
  // fixture keeps ownership.
  Answer Get(const std::string& path, httplib::Client* c = nullptr) { return Read((c ? c : admin_.get())->Get(path)); }
  // A null body is sent as an empty one, not as the text "null". Tests pass nullptr for calls that
  // take no body, such as starting a scan.
  Answer Post(const std::string& path, const Json& body, httplib::Client* c = nullptr) {
    return Read((c ? c : admin_.get())->Post(path, body.is_null() ? "" : body.dump(), "application/json"));
  }
  // Unlike Post, this has no special case for null: it would send the text "null".
  Answer Put(const std::string& path, const Json& body, httplib::Client* c = nullptr) {
    return Read((c ? c : admin_.get())->Put(path, body.dump(), "application/json"));
  }
  Answer Delete(const std::string& path, httplib::Client* c = nullptr) {
    return Read((c ? c : admin_.get())->Delete(path));
  }

  // Gives "" when the answer is an object without a digest, such as an error answer.
  std::string DigestOf(const std::string& artifact_path) { return Get(artifact_path).body.value("digest", ""); }

  // The fallback of -1 can't be mistaken for a real count of 0. Its explicit int64_t also sets the
  // type that value() returns, so a large count isn't narrowed to int.
  int64_t ArtifactCount(const std::string& inner) {
    return Get(kLibrary + inner).body.value("artifact_count", int64_t{-1});
  }

  // Takes what follows the last slash: "/api/v2.0/labels/7" gives 7. Without a slash, rfind's npos
  // plus one wraps to 0 and the whole string is parsed; stoll throws if no number is there.
  int64_t LabelId(const std::string& location) { return std::stoll(location.substr(location.rfind('/') + 1)); }

  // Declared before the clients, so it is destroyed after them and they never outlive the server
  // they talk to.
  DevServer server_{Demo()};
  std::unique_ptr<httplib::Client> admin_;
  std::unique_ptr<httplib::Client> dev_;
};

// Three artifacts at two a page make one full page and one page of a single artifact, which
// exercises both the next and the prev link.
TEST_F(ArtifactsTest, ListsNewestFirstInPagesWithHeaders) {
  auto first = Get(kLibrary + "nginx/artifacts?page=1&page_size=2");
  ASSERT_EQ(first.status, 200);
  // The header counts all matches, not the two on this page.
  EXPECT_EQ(first.Header("X-Total-Count"), "3");
  EXPECT_NE(first.Header("Link").find("page=2&page_size=2>; rel=\"next\""), std::string::npos) << first.Header("Link");
  ASSERT_EQ(first.body.size(), 2u);
  EXPECT_EQ(first.body[0]["tags"].back()["name"], "latest");
  // Comparing the times as text works because timestamps of one fixed-width format sort in time
  // order. The strict comparison also needs the two seeded times to differ.
  EXPECT_GT(first.body[0]["push_time"].get<std::string>(), first.body[1]["push_time"].get<std::string>());
  // Scan overview and labels are left out unless the query asks for them.
  EXPECT_FALSE(first.body[0].contains("scan_overview"));
  EXPECT_FALSE(first.body[0].contains("labels"));

  auto second = Get(kLibrary + "nginx/artifacts?page=2&page_size=2");
  ASSERT_EQ(second.body.size(), 1u);
  EXPECT_NE(second.Header("Link").find("rel=\"prev\""), std::string::npos);
  EXPECT_TRUE(second.body[0]["tags"].empty());  // the oldest of three is untagged
  EXPECT_EQ(ArtifactCount("nginx"), 3);

  // Page and page size of 0 (a list call without flags) give the defaults.
  EXPECT_EQ(Get(kLibrary + "nginx/artifacts?page=0&page_size=0").body.size(), 3u);
}

TEST_F(ArtifactsTest, QueryMatchesAnyTagOfAnArtifact) {
  // The q value decodes to tags=1.2, an exact match.
  auto one = Get(kLibrary + "nginx/artifacts?q=tags%3D1.2");
  ASSERT_EQ(one.status, 200);
  ASSERT_EQ(one.body.size(), 1u);
  // The filter picks artifacts, not tags: a match on "1.2" still returns the artifact with its
  // other tag.
  EXPECT_EQ(one.body[0]["tags"].size(), 2u);  // "1.2" and "latest"
  EXPECT_EQ(one.Header("X-Total-Count"), "1");
  // Decodes to tags=~1., a partial match. It finds the two tagged artifacts and not the untagged
  // third, and with_tag=false hides tags from the answer without switching off the filter on them.
  EXPECT_EQ(Get(kLibrary + "nginx/artifacts?q=tags%3D~1.&with_tag=false").body.size(), 2u);
}

TEST_F(ArtifactsTest, GetsByTagOrDigestInNestedRepositories) {
  auto by_tag = Get(kLibrary + "team%2Fapp/artifacts/latest?with_label=false");
  ASSERT_EQ(by_tag.status, 200) << by_tag.body;
  std::string digest = by_tag.body["digest"];
  EXPECT_TRUE(digest.starts_with("sha256:")) << digest;
  // 7 characters for the "sha256:" prefix and 64 for the hex digits of the hash.
  EXPECT_EQ(digest.size(), 7u + 64u);
  auto by_digest = Get(kLibrary + "team%2Fapp/artifacts/" + digest);
  ASSERT_EQ(by_digest.status, 200);
  EXPECT_EQ(by_digest.body["id"], by_tag.body["id"]);
  EXPECT_EQ(by_digest.body["type"], "IMAGE");
  // The link keeps the slash of the repository name encoded, so a client can request it as it
  // stands.
  EXPECT_EQ(by_digest.body["addition_links"]["vulnerabilities"]["href"],
            kLibrary + "team%2Fapp/artifacts/" + digest + "/additions/vulnerabilities");
  // The same inner name in another project is another repository.
  auto other = Get("/api/v2.0/projects/team-a/repositories/team%2Fapp/artifacts/latest");
  ASSERT_EQ(other.status, 200);
  EXPECT_NE(other.body["digest"], digest);
}

TEST_F(ArtifactsTest, DemoScanShowsOnlyWhenAskedFor) {
  auto plain = Get(kLibrary + "nginx/artifacts/latest");
  EXPECT_FALSE(plain.body.contains("scan_overview"));
  auto a = Get(kLibrary + "nginx/artifacts/latest?with_scan_overview=true&with_label=true");
  ASSERT_EQ(a.status, 200);
  ASSERT_EQ(a.body["scan_overview"].size(), 1u);
  // The overview is an object keyed by report type. With exactly one entry asserted above, begin()
  // reaches the report without naming its type.
  const Json& report = a.body["scan_overview"].begin().value();
  EXPECT_EQ(report["scan_status"], "Success");
  EXPECT_EQ(report["severity"], "Critical");
  EXPECT_EQ(report["summary"]["total"], 11);
  EXPECT_EQ(report["summary"]["summary"]["High"], 3);
  ASSERT_EQ(a.body["labels"].size(), 1u);
  EXPECT_EQ(a.body["labels"][0]["name"], "stable");
}

// The overview of library/nginx:latest in a listing, null when the record has none.
Json ListedOverview(httplib::Client& c, const std::string& query, const std::string& accept) {
  httplib::Headers headers;
  // An empty accept leaves the header out altogether, which is the case of a client that states no
  // preference.
  if (!accept.empty()) headers.emplace("X-Accept-Vulnerabilities", accept);
  auto r = c.Get(kLibrary + "nginx/artifacts?" + query, headers);
  // Failures come back as a string, which is neither null nor an object. Both kinds of check in
  // the caller then fail and print the reason, where a null would pass for "no overview".
  if (!r || r->status != 200) return "status " + std::to_string(r ? r->status : 0);
  for (const auto& a : Json::parse(r->body))
    for (const auto& t : a["tags"])
      if (t["name"] == "latest") return a.contains("scan_overview") ? a["scan_overview"] : Json();
  return "no latest";
}

TEST_F(ArtifactsTest, ListAnswersTheOverviewWhenAskedInTheAcceptedReportTypes) {
  const std::string v11 = "application/vnd.security.vulnerability.report; version=1.1";
  const std::string v10 = "application/vnd.scanner.adapter.vuln.report.harbor+json; version=1.0";
  // The header alone doesn't turn the overview on; the query must. With no header the 1.1 report
  // is given. Type names match in either letter case and with or without the space after the
  // semicolon, but the version must fit too: the 1.1 type name with version=1.0 gives nothing, and
  // an unknown type such as application/json gives no fallback.
  struct Case {
    std::string query, accept;
    std::vector<std::string> keys;  // empty: no scan_overview
  } cases[] = {
      {"", "", {}},
      {"", v11 + ", " + v10, {}},
      {"with_scan_overview=false", v11, {}},
      {"with_scan_overview=true", "", {v11}},
      {"with_scan_overview=true", v11, {v11}},
      {"with_scan_overview=true", v10, {v10}},
      {"with_scan_overview=true", v10 + ", " + v11, {v11, v10}},
      {"with_scan_overview=true", "Application/Vnd.Security.Vulnerability.Report;version=1.1", {v11}},
      {"with_scan_overview=true", "application/vnd.security.vulnerability.report; version=1.0", {}},
      {"with_scan_overview=true", "application/json", {}},
  };
  for (const auto& c : cases) {
    // Adds the query and the header to each failure message, since the cases share the assertions
    // below.
    SCOPED_TRACE(c.query + " / " + c.accept);
    Json overview = ListedOverview(*admin_, c.query, c.accept);
    if (c.keys.empty()) {
      EXPECT_TRUE(overview.is_null()) << overview;
      continue;
    }
    ASSERT_TRUE(overview.is_object()) << overview;
    std::vector<std::string> keys;
    for (const auto& [k, report] : overview.items()) {
      keys.push_back(k);
      EXPECT_EQ(report["scan_status"], "Success");
      EXPECT_EQ(report["severity"], "Critical");
      // The counts add up to the total: 1 + 3 + 5 + 2 = 11. The figures must be the same under
      // either report type.
      EXPECT_EQ(report["summary"], (Json{{"total", 11},
                                         {"fixable", 6},
                                         {"summary", {{"Critical", 1}, {"High", 3}, {"Medium", 5}, {"Low", 2}}}}));
    }
    // Order counts here. When the header names 1.0 before 1.1, the 1.1 key is still expected
    // first, which is also not alphabetical order, so the check depends on Json keeping the order
    // of the keys in the answer.
    EXPECT_EQ(keys, c.keys);
  }
}

// Uses a server of its own because it needs other options than the fixture's: two generated
// artifacts in bench/app and no demo seed.
TEST(BulkArtifacts, ShowLabelsAlwaysAndTheOverviewWhenAsked) {
  Options o;
  o.seed_artifacts = 2;
  DevServer server(o);
  ASSERT_TRUE(server.Start().ok());
  httplib::Client c("127.0.0.1", server.port());
  c.set_basic_auth("admin", kDefaultAdminPassword);
  auto plain = c.Get("/api/v2.0/projects/bench/repositories/app/artifacts");
  // The result is tested before it is dereferenced, as httplib gives an empty result when the
  // connection fails.
  ASSERT_TRUE(plain && plain->status == 200);
  Json listed = Json::parse(plain->body);
  ASSERT_EQ(listed.size(), 2u);
  // No with_label in the query, yet the labels are there, unlike in the demo listing of nginx. The
  // scan overview still has to be asked for.
  EXPECT_EQ(listed[0]["labels"].size(), 5u);
  EXPECT_FALSE(listed[0].contains("scan_overview"));
  auto asked = c.Get("/api/v2.0/projects/bench/repositories/app/artifacts?with_scan_overview=true");
  ASSERT_TRUE(asked && asked->status == 200);
  EXPECT_TRUE(Json::parse(asked->body)[0].contains("scan_overview"));
}

TEST_F(ArtifactsTest, AnswersErrorsForBadAddresses) {
  // A digest of the right form that nobody has gives 404, while one of the wrong form,
  // "sha256:xyz", gives 400. The last case gives 405 because a single tag's path takes DELETE but
  // not GET.
  struct Case {
    std::string path;
    int status;
  } cases[] = {
      {kLibrary + "nope/artifacts", 404},
      {kLibrary + "nope/artifacts/latest", 404},
      {kLibrary + "nginx/artifacts/9.9", 404},
      {kLibrary + "nginx/artifacts/sha256:" + std::string(64, 'a'), 404},
      {kLibrary + "nginx/artifacts/sha256:xyz", 400},
      {kLibrary + "nginx/artifacts/latest?with_tag=maybe", 400},
      {kLibrary + "nginx/artifacts?page_size=x", 400},
      {"/api/v2.0/projects/nope/repositories/nginx/artifacts", 404},
      {kLibrary + "nginx/artifacts/latest/tags/none", 405},
  };
  for (const auto& c : cases) {
    auto a = Get(c.path);
    EXPECT_EQ(a.status, c.status) << c.path;
    // contains() is false for a null body, so an error status with no body fails here too.
    EXPECT_TRUE(a.body.contains("errors")) << c.path;
  }
  // dev reads the public library but not the private team-a, and changes neither.
  EXPECT_EQ(Get(kLibrary + "nginx/artifacts", dev_.get()).status, 200);
  EXPECT_EQ(Get("/api/v2.0/projects/team-a/repositories/team%2Fapp/artifacts", dev_.get()).status, 403);
  EXPECT_EQ(Delete(kLibrary + "nginx/artifacts/latest", dev_.get()).status, 403);
  EXPECT_EQ(Post(kLibrary + "nginx/artifacts/latest/scan", nullptr, dev_.get()).status, 403);
  EXPECT_EQ(Get("/api/v2.0/projects/dev-sandbox/repositories/scratch/artifacts", dev_.get()).status, 200);
}

TEST_F(ArtifactsTest, DeleteKeepsTheRepositoryCountInStep) {
  // Read before the deletion, as the tag can't lead to the digest afterwards.
  std::string digest = DigestOf(kLibrary + "redis/artifacts/latest");
  EXPECT_EQ(ArtifactCount("redis"), 2);
  // Deleting through a tag removes the artifact itself and not just the tag, which the lookup by
  // digest below confirms.
  EXPECT_EQ(Delete(kLibrary + "redis/artifacts/latest").status, 200);
  EXPECT_EQ(ArtifactCount("redis"), 1);
  EXPECT_EQ(Get(kLibrary + "redis/artifacts/" + digest).status, 404);
  EXPECT_EQ(Delete(kLibrary + "redis/artifacts/" + digest).status, 404);
  // The list total must agree with the repository's artifact_count, 2 - 1 = 1.
  EXPECT_EQ(Get(kLibrary + "redis/artifacts").Header("X-Total-Count"), "1");
}

TEST_F(ArtifactsTest, TagsAreCreatedOncePerRepositoryAndDeleted) {
  const std::string tags = kLibrary + "team%2Fapp/artifacts/latest/tags";
  auto listed = Get(tags);
  ASSERT_EQ(listed.status, 200);
  EXPECT_EQ(listed.Header("X-Total-Count"), "2");

  // The body the client sends: immutable false and zero times.
  Json body{{"name", "v2"},
            {"immutable", false},
            {"pull_time", "0001-01-01T00:00:00.000Z"},
            {"push_time", "0001-01-01T00:00:00.000Z"}};
  auto created = Post(tags, body);
  EXPECT_EQ(created.status, 201);
  EXPECT_TRUE(created.body.is_null());
  EXPECT_EQ(Get(kLibrary + "team%2Fapp/artifacts/v2").status, 200);
  // With one tag a page, page 3 is the last of the three: the two seeded ones and v2.
  EXPECT_EQ(Get(tags + "?page_size=1&page=3").Header("X-Total-Count"), "3");

  // A repeated name is a conflict even on the artifact that already carries it.
  EXPECT_EQ(Post(tags, Json{{"name", "v2"}}).status, 409);
  EXPECT_EQ(Post(tags, Json{{"name", "1.1"}}).status, 409);  // on another artifact of the repository
  EXPECT_EQ(
      Post("/api/v2.0/projects/team-a/repositories/team%2Fapp/artifacts/latest/tags", Json{{"name", "v2"}}).status,
      201);  // another repository
  // A tag may not start with a dot or a dash or contain a space, and 129 characters is one too
  // many. The next check shows that 128 still passes.
  for (const std::string& bad : std::vector<std::string>{".v", "-v", std::string(129, 'a'), "a b"})
    EXPECT_EQ(Post(tags, Json{{"name", bad}}).status, 400) << bad;
  EXPECT_EQ(Post(tags, Json{{"name", std::string(128, 'a')}}).status, 201);
  EXPECT_EQ(Post(tags, Json::object()).status, 400);

  EXPECT_EQ(Delete(tags + "/v2").status, 200);
  // Only the tag is gone. The artifact is still reachable as latest, the reference that all the
  // tag paths here go through.
  EXPECT_EQ(Get(kLibrary + "team%2Fapp/artifacts/v2").status, 404);
  EXPECT_EQ(Delete(tags + "/v2").status, 404);
  EXPECT_EQ(Post(kLibrary + "team%2Fapp/artifacts/9.9/tags", Json{{"name", "x"}}).status, 404);
}

// Walks one artifact through Running, Stopped and Success. The steps up to the first stop must
// finish within the server's default scan time of 2000 ms, or the scan would end by itself and the
// conflict checks would fail.
TEST_F(ArtifactsTest, ScanStartsStopsAndFinishes) {
  const std::string scan = kLibrary + "redis/artifacts/latest/scan";
  EXPECT_EQ(Post(scan + "/stop", nullptr).status, 409);  // nothing running
  auto started = Post(scan, nullptr);
  EXPECT_EQ(started.status, 202);
  EXPECT_TRUE(started.body.is_null());
  auto running = Get(kLibrary + "redis/artifacts/latest?with_scan_overview=true");
  EXPECT_EQ(running.body["scan_overview"].begin().value()["scan_status"], "Running");
  // An artifact has at most one running scan; a second start is refused rather than queued.
  EXPECT_EQ(Post(scan, nullptr).status, 409);
  EXPECT_EQ(Post(scan + "/stop", nullptr).status, 202);
  // A stopped scan counts as not running, so stopping it again is a conflict, just as it was
  // before the first scan.
  EXPECT_EQ(Post(scan + "/stop", nullptr).status, 409);
  auto stopped = Get(kLibrary + "redis/artifacts/latest?with_scan_overview=true");
  EXPECT_EQ(stopped.body["scan_overview"].begin().value()["scan_status"], "Stopped");
  EXPECT_EQ(Post(kLibrary + "redis/artifacts/9.9/scan", nullptr).status, 404);
  EXPECT_EQ(Post(kLibrary + "redis/artifacts/9.9/scan/stop", nullptr).status, 404);

  {
    // Server threads use the same store, so the change is made under its mutex. The inner block
    // frees the lock before the next request; a handler waiting for it would otherwise hang the
    // test.
    std::lock_guard lock(server_.store().mu);
    server_.store().scans.scan_millis = 0;
  }
  // A stopped scan doesn't block a new one. With a duration of 0 the scan has ended by the time
  // the next request reads it, so no wait is needed.
  EXPECT_EQ(Post(scan, nullptr).status, 202);
  auto done = Get(kLibrary + "redis/artifacts/latest?with_scan_overview=true");
  const Json& report = done.body["scan_overview"].begin().value();
  EXPECT_EQ(report["scan_status"], "Success");
  EXPECT_EQ(report["complete_percent"], 100);
  EXPECT_TRUE(report.contains("severity"));
  EXPECT_TRUE(report["summary"].contains("total"));
  EXPECT_EQ(Post(scan + "/stop", nullptr).status, 409);  // already finished
}

// The first report of the artifact's overview; null without one.
Json ReportOf(const Json& artifact) {
  // The empty object as fallback makes an artifact without scan_overview and one with an empty
  // overview give the same null.
  Json overview = artifact.value("scan_overview", Json::object());
  return overview.empty() ? Json() : overview.begin().value();
}

TEST_F(ArtifactsTest, ChosenOutcomesEndScansAfterRisingProgress) {
  const std::string artifact = kLibrary + "redis/artifacts/latest";
  const std::string overview = artifact + "?with_scan_overview=true";
  // Talks to the server's own control path with a new client that sends no credentials. Any method
  // other than POST or GET is sent as DELETE.
  auto control = [&](const std::string& method, const Json& body) {
    httplib::Client c("127.0.0.1", server_.port());
    auto r = method == "POST"  ? c.Post("/devserver/scans", body.dump(), "application/json")
             : method == "GET" ? c.Get("/devserver/scans")
                               : c.Delete("/devserver/scans");
    return Read(r);
  };
  // The rules are taken in order, one per scan. The first two match once each through times 1, and
  // the third has no limit. In the nested braces, the innermost pairs are key and value, the next
  // level is one rule object and the outer one the array.
  auto set =
      control("POST", Json{{"rules",
                            {{{"repository", "library/redis"},
                              {"scan_millis", 400},
                              {"times", 1},
                              {"findings", {{"critical", 1}, {"High", 2}}},
                              {"fixable", 1}},
                             {{"repository", "library/redis"}, {"scan_millis", 0}, {"status", "error"}, {"times", 1}},
                             {{"repository", "library/redis"}, {"scan_millis", 0}, {"status", "Stopped"}}}}});
  ASSERT_EQ(set.status, 200) << set.body;
  ASSERT_EQ(set.body["rules"].size(), 3u);
  // "critical" was sent in lower case and comes back as "Critical": severity names are read in
  // either case and stored in one form.
  EXPECT_EQ(set.body["rules"][0]["findings"], (Json{{"Critical", 1}, {"High", 2}}));

  // Running, with a rising percentage, until the time is up; then the chosen findings.
  ASSERT_EQ(Post(artifact + "/scan", nullptr).status, 202);
  std::vector<int64_t> percents;
  Json report;
  // Polls for at most about 40 * 60 = 2400 ms, well beyond the 400 ms scan, so a scan that never
  // ends fails the checks below instead of hanging the test. When the loop breaks, report holds
  // the first answer that isn't Running.
  for (int i = 0; i < 40; ++i) {
    report = ReportOf(Get(overview).body);
    if (report["scan_status"] != "Running") break;
    percents.push_back(report["complete_percent"].get<int64_t>());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  // 400 ms at roughly 60 ms a poll allows about six readings; asking for three leaves room for a
  // slow machine.
  ASSERT_GE(percents.size(), 3u);
  // is_sorted accepts equal neighbours, so the next check is what proves that the percentage rises
  // at all.
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_LT(percents.front(), percents.back());
  // A running scan stops short of 100, which is kept for a finished one.
  EXPECT_LE(percents.back(), 99);
  EXPECT_EQ(report["scan_status"], "Success");
  EXPECT_EQ(report["complete_percent"], 100);
  EXPECT_EQ(report["severity"], "Critical");
  EXPECT_EQ(report["summary"], (Json{{"total", 3}, {"fixable", 1}, {"summary", {{"Critical", 1}, {"High", 2}}}}));

  // Each rule of one use is gone once taken; the last one stays.
  ASSERT_EQ(Post(artifact + "/scan", nullptr).status, 202);
  // The second rule has a duration of 0, so the first look already shows the end. Its status was
  // sent as "error" and is answered as "Error".
  report = ReportOf(Get(overview).body);
  EXPECT_EQ(report["scan_status"], "Error");
  // A failed scan has an end time but no findings to sum up.
  EXPECT_FALSE(report.contains("summary"));
  EXPECT_TRUE(report.contains("end_time"));
  // Two scans show that the third rule isn't used up; a single one couldn't tell it from a rule of
  // one use.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Post(artifact + "/scan", nullptr).status, 202);
    EXPECT_EQ(ReportOf(Get(overview).body)["scan_status"], "Stopped");
  }
  // Of the three rules only the unlimited one is left.
  EXPECT_EQ(control("GET", nullptr).body["rules"].size(), 1u);

  // Rules for another repository or digest do not apply; DELETE goes back to the flags' plan.
  ASSERT_EQ(control("POST", Json{{"scan_millis", 0},
                                 {"rules",
                                  {{{"digest", "sha256:0"}, {"status", "Error"}},
                                   {{"repository", "library/nginx"}, {"status", "Error"}}}}})
                .status,
            200);
  // The new POST replaced the old rules, or this scan would still end as Stopped. Neither new rule
  // fits library/redis, so the default outcome applies, and the scan_millis of 0 sent beside the
  // rules makes it end at once.
  ASSERT_EQ(Post(artifact + "/scan", nullptr).status, 202);
  EXPECT_EQ(ReportOf(Get(overview).body)["scan_status"], "Success");
  auto cleared = control("DELETE", nullptr);
  // The duration is back at 2000 along with the empty rule list, so DELETE undoes a changed
  // scan_millis as well.
  EXPECT_EQ(cleared.body,
            (Json{{"scan_millis", 2000}, {"default", {{"status", "Success"}}}, {"rules", Json::array()}}));

  // One bad body for each kind of refusal: an unknown status, an unknown severity, a use count of
  // 0, a negative duration and an unknown key.
  for (const Json& bad : {Json{{"rules", {{{"status", "Done"}}}}}, Json{{"rules", {{{"findings", {{"severe", 1}}}}}}},
                          Json{{"rules", {{{"times", 0}}}}}, Json{{"scan_millis", -1}}, Json{{"what", 1}}})
    EXPECT_EQ(control("POST", bad).status, 400) << bad;
}

TEST(ScanFlags, EndEveryScanAsChosen) {
  Options o;
  o.seed = "demo";
  o.scan_millis = 0;
  // Fills the outcome inside the options, so it must run before the server is built from them.
  ASSERT_TRUE(ParseScanFindings("medium=4,unknown=1", o.scan_outcome).ok());
  DevServer server(o);
  ASSERT_TRUE(server.Start().ok());
  httplib::Client c("127.0.0.1", server.port());
  c.set_basic_auth("admin", kDefaultAdminPassword);
  ASSERT_EQ(c.Post(kLibrary + "redis/artifacts/latest/scan")->status, 202);
  Json report = ReportOf(Json::parse(c.Get(kLibrary + "redis/artifacts/latest?with_scan_overview=true")->body));
  EXPECT_EQ(report["scan_status"], "Success");
  // The overall severity is the highest one found: Medium outranks Unknown.
  EXPECT_EQ(report["severity"], "Medium");
  // 4 + 1 = 5 in total. The flag text says nothing of fixable findings, so that count is 0.
  EXPECT_EQ(report["summary"], (Json{{"total", 5}, {"fixable", 0}, {"summary", {{"Medium", 4}, {"Unknown", 1}}}}));
}

TEST_F(ArtifactsTest, LabelsAreUniquePerScopeAndChangeable) {
  auto created = Post("/api/v2.0/labels", Json{{"name", "release"}, {"color", "#FFFFFF"}, {"scope", "g"}});
  ASSERT_EQ(created.status, 201);
  std::string location = created.Header("Location");
  ASSERT_TRUE(location.starts_with("/api/v2.0/labels/")) << location;
  int64_t id = LabelId(location);
  // Names are unique within a scope. The color is left out here, which shows that the name alone
  // causes the conflict.
  EXPECT_EQ(Post("/api/v2.0/labels", Json{{"name", "release"}, {"scope", "g"}}).status, 409);

  int64_t team = 0;
  {
    // The project's id is looked up instead of assumed. It is copied out while the lock is held,
    // so the pointer into the store isn't used after the lock is released.
    std::lock_guard lock(server_.store().mu);
    team = server_.store().FindProjectByName("team-a")->id;
  }
  auto project_label = Post("/api/v2.0/labels", Json{{"name", "release"}, {"scope", "p"}, {"project_id", team}});
  ASSERT_EQ(project_label.status, 201);  // the same name in another scope
  EXPECT_EQ(Post("/api/v2.0/labels", Json{{"name", "release"}, {"scope", "p"}, {"project_id", team}}).status, 409);

  // The client's listing: scope g with project_id 1 gives global labels only.
  auto global = Get("/api/v2.0/labels?page=1&page_size=20&project_id=1&scope=g");
  ASSERT_EQ(global.status, 200);
  EXPECT_EQ(global.Header("X-Total-Count"), "4");  // three seeded and "release"
  for (const auto& l : global.body) EXPECT_EQ(l["scope"], "g");
  auto of_team = Get("/api/v2.0/labels?scope=p&project_id=" + std::to_string(team));
  EXPECT_EQ(of_team.body.size(), 2u);  // the seeded "team-only" and "release"
  // The name parameter matches part of a name: "rel" finds "release". Only the global one counts,
  // as scope=g shuts out the label of team-a.
  EXPECT_EQ(Get("/api/v2.0/labels?scope=g&name=rel").body.size(), 1u);
  EXPECT_EQ(Get("/api/v2.0/labels?q=name%3Dqa").body.size(), 1u);
  EXPECT_EQ(Get("/api/v2.0/labels?scope=x").status, 400);
  // Project scope means nothing without a project_id, so the request is refused instead of listing
  // the labels of all projects.
  EXPECT_EQ(Get("/api/v2.0/labels?scope=p").status, 400);

  auto fetched = Get(location);
  ASSERT_EQ(fetched.status, 200);
  EXPECT_EQ(fetched.body["name"], "release");
  // Starts from the fetched record and changes two fields, so the update carries the id, scope and
  // the other fields along.
  Json update = fetched.body;
  update["name"] = "released";
  update["description"] = "shipped";
  EXPECT_EQ(Put(location, update).status, 200);
  EXPECT_EQ(Get(location).body["description"], "shipped");
  // "qa" is a seeded global label, so a rename is held to the same uniqueness as a creation.
  update["name"] = "qa";
  EXPECT_EQ(Put(location, update).status, 409);
  update["name"] = "";
  EXPECT_EQ(Put(location, update).status, 400);

  EXPECT_EQ(Delete(location).status, 200);
  // Deletion is final for the id: a read, a second delete and an update all give 404 from here on.
  EXPECT_EQ(Get(location).status, 404);
  EXPECT_EQ(Delete(location).status, 404);
  EXPECT_EQ(Put(location, Json{{"name", "x"}}).status, 404);
  // An id that isn't a number is a bad request; a number that no label has, as in the next check,
  // is not found.
  EXPECT_EQ(Get("/api/v2.0/labels/abc").status, 400);
  EXPECT_EQ(Get("/api/v2.0/labels/" + std::to_string(id + 100)).status, 404);
  EXPECT_EQ(Post("/api/v2.0/labels", Json{{"name", ""}}).status, 400);
  EXPECT_EQ(Post("/api/v2.0/labels", Json{{"name", "x"}, {"scope", "p"}}).status, 400);
}

TEST_F(ArtifactsTest, OnlyAdministratorsChangeGlobalLabels) {
  // Reading global labels is open to dev; the three calls that follow show that changing them
  // isn't.
  EXPECT_EQ(Get("/api/v2.0/labels?scope=g", dev_.get()).body.size(), 3u);
  EXPECT_EQ(Post("/api/v2.0/labels", Json{{"name", "mine"}, {"scope", "g"}}, dev_.get()).status, 403);
  EXPECT_EQ(Put("/api/v2.0/labels/1", Json{{"name", "mine"}}, dev_.get()).status, 403);
  EXPECT_EQ(Delete("/api/v2.0/labels/1", dev_.get()).status, 403);

  int64_t sandbox = 0, team = 0;
  {
    std::lock_guard lock(server_.store().mu);
    sandbox = server_.store().FindProjectByName("dev-sandbox")->id;
    team = server_.store().FindProjectByName("team-a")->id;
  }
  // In a project where dev has the rights, the same user may create a label and also delete it.
  auto own = Post("/api/v2.0/labels", Json{{"name", "mine"}, {"scope", "p"}, {"project_id", sandbox}}, dev_.get());
  EXPECT_EQ(own.status, 201);
  EXPECT_EQ(Delete(own.Header("Location"), dev_.get()).status, 200);
  EXPECT_EQ(Post("/api/v2.0/labels", Json{{"name", "mine"}, {"scope", "p"}, {"project_id", team}}, dev_.get()).status,
            403);
  // For a project that dev can't see, even listing the labels is refused, in contrast to the
  // global ones above.
  EXPECT_EQ(Get("/api/v2.0/labels?scope=p&project_id=" + std::to_string(team), dev_.get()).status, 403);
}

TEST_F(ArtifactsTest, LabelsAttachToArtifactsOnce) {
  const std::string artifact = kLibrary + "redis/artifacts/latest";
  // at(0) returns a reference into a temporary answer, so auto has to copy it; auto& would dangle.
  // It also throws on an empty list, where a plain index would quietly yield null.
  auto qa = Get("/api/v2.0/labels?scope=g&name=qa").body.at(0);
  int64_t id = qa["id"];
  // The client sends the label record as fetched.
  EXPECT_EQ(Post(artifact + "/labels", qa).status, 200);
  EXPECT_EQ(Post(artifact + "/labels", qa).status, 409);
  // 999 is a possible id that no label has, hence 404. An id of 0 can't belong to a label and an
  // empty body names none, so both give 400.
  EXPECT_EQ(Post(artifact + "/labels", Json{{"id", 999}}).status, 404);
  EXPECT_EQ(Post(artifact + "/labels", Json{{"id", 0}}).status, 400);
  EXPECT_EQ(Post(artifact + "/labels", nullptr).status, 400);
  EXPECT_EQ(Post(kLibrary + "redis/artifacts/9.9/labels", qa).status, 404);
  EXPECT_EQ(Post(artifact + "/labels", qa, dev_.get()).status, 403);

  // A label of team-a does not go onto an artifact of library.
  auto team_only = Get("/api/v2.0/labels/4");
  ASSERT_EQ(team_only.body["scope"], "p");
  EXPECT_EQ(Post(artifact + "/labels", team_only.body).status, 400);

  auto labels = Get(artifact + "?with_label=true").body["labels"];
  // Exactly one label shows that the refused calls above, the repeat and the label of team-a among
  // them, left nothing behind.
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]["name"], "qa");
  // The labels filter takes the label's id, not its name.
  EXPECT_EQ(Get(kLibrary + "redis/artifacts?q=labels%3D" + std::to_string(id)).body.size(), 1u);

  EXPECT_EQ(Delete(artifact + "/labels/" + std::to_string(id)).status, 200);
  // Detaching a label that isn't attached gives 404, even though the label itself still exists.
  EXPECT_EQ(Delete(artifact + "/labels/" + std::to_string(id)).status, 404);
  EXPECT_TRUE(Get(artifact + "?with_label=true").body["labels"].empty());

  // Deleting a label detaches it everywhere.
  EXPECT_EQ(Post(artifact + "/labels", qa).status, 200);
  EXPECT_EQ(Delete("/api/v2.0/labels/" + std::to_string(id)).status, 200);
  EXPECT_TRUE(Get(artifact + "?with_label=true").body["labels"].empty());
}

}  // namespace
}  // namespace skelda::devserver
