// Tests of the REST client against in-process servers: URLs, parameters, headers, statuses and
// their error texts, decoding, transport failures, connection reuse, proxies and TLS.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "sdk/v2.0/client/client_set.hpp"
#include "sdk/v2.0/health.hpp"
#include "sdk/v2.0/ping.hpp"
#include "sdk/v2.0/statistic.hpp"
#include "sdk/v2.0/systeminfo.hpp"
#include "sdk/v2.0/client/testing/test_server.hpp"
#include "sdk/v2.0/client/url.hpp"
#include "sdk/v2.0/user.hpp"
#include "sdk/v2.0/models/codec.hpp"

namespace skelda::sdk::client {
namespace {

using testing::ClosedPort;
using testing::ConnectProxy;
using testing::RawServer;
using testing::SilentListener;
using testing::TestServer;

std::shared_ptr<const SkeldaAPI> NewApi(const std::string& url, TransportOptions options = {},
                                        const std::string& user = "admin", const std::string& password = "secret") {
  auto set = NewClient({url, user, password, std::move(options)});
  EXPECT_TRUE(set) << (set ? "" : set.error().Text());
  return set ? *set : nullptr;
}

// Captures by value because the handler runs after Reply has returned. The fixed X-Request-Id lets
// the error tests check that the id reaches the caller; an empty content_type leaves the header
// unset here.
TestServer::Handler Reply(int status, std::string body, std::string content_type = "application/json") {
  return [=](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_header("X-Request-Id", "req-1");
    if (!content_type.empty()) res.set_header("Content-Type", content_type);
    res.body = body;
  };
}

// An operation with every kind of parameter, as the resource files declare them.
inline constexpr Operation kListArtifacts{.id = "listArtifacts",
                                          .method = "GET",
                                          .path = "/projects/{project_name}/repositories/{repository_name}/artifacts",
                                          .success = 200,
                                          .errors = {400, 401, 403, 404, 500}};
// Success is 201, so a server that answers 200 makes calls of this operation fail; the request
// tests rely on that.
inline constexpr Operation kCreateThing{
    .id = "createThing", .method = "POST", .path = "/things", .success = 201, .errors = {400, 409}};

// Neither field carries kOmitEmpty, so both keys appear in a request body even when Created was
// not set.
struct Thing {
  std::string Name;
  models::DateTime Created;
  SKELDA_MODEL(Thing, SKELDA_FIELD(Name, "name"), SKELDA_FIELD(Created, "creation_time"))
};

TEST(NewClient, BasePathRules) {
  TestServer server(Reply(200, R"({"username":"admin"})"));
  std::string base = server.Url();
  struct Case {
    std::string address;
    std::string target;
  } cases[] = {
      {base, "/api/v2.0/users/current"},
      {base + "/api/v2.0", "/api/v2.0/users/current"},
      {base + "/custom", "/custom/users/current"},
      {base + "//custom//base/", "/custom/base/users/current"},
      {base + "/", "/users/current"},
  };
  for (const auto& c : cases) {
    auto api = NewApi(c.address);
    auto r = GetCurrentUserInfo(*api);
    ASSERT_TRUE(r) << c.address << ": " << r.error().Text();
    EXPECT_EQ(r->Payload.Username, "admin");
    EXPECT_EQ(server.Last().target, c.target) << c.address;
  }
}

TEST(NewClient, AddressDefaultsAndParseError) {
  struct Case {
    const char* address;
    const char* url;
  } cases[] = {
      {"", "https://localhost/api/v2.0/users/current"},
      {"//reg.example.com:8443", "https://reg.example.com:8443/api/v2.0/users/current"},
      {"http://reg.example.com", "http://reg.example.com/api/v2.0/users/current"},
      {"reg.example.com/api", "https://localhost/reg.example.com/api/users/current"},
  };
  for (const auto& c : cases) {
    auto api = NewApi(c.address);
    auto url = api->RequestUrl(kGetCurrentUserInfo, {});
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, c.url) << c.address;
  }
  auto bad = NewClient({"http://host:port", "u", "p", {}});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().Text(), R"(parse "http://host:port": invalid port ":port" after host)");
}

TEST(Request, PathQueryAndHeaders) {
  TestServer server(Reply(200, "[]"));
  // The password holds a colon, an @ and a non-ASCII letter: Basic credentials split at the first
  // colon, so a later one may stay, and the bytes are encoded as they are.
  auto api = NewApi(server.Url(), {}, "admin", "p@ss:wörd");
  Params p;
  // Covers which values are sent: 0 and false go out, while nullopt and the empty string are left
  // out. "team/app" becomes "team%2Fapp" and the space "%20", so each value stays within its own
  // path segment.
  p.Path("project_name", "team/app")
      .Path("repository_name", "my repo")
      .QueryInt("page", 1)
      .QueryInt("page_size", 0)
      .QueryInt("absent", std::nullopt)
      .Query("q", "")
      .Query("sort", "name,-time")
      .QueryBool("with_tag", false)
      .HeaderBool("X-Is-Resource-Name", true);
  auto r = Call<ListResponse<Thing>>(*api, kListArtifacts, p);
  ASSERT_TRUE(r) << r.error().Text();
  auto seen = server.Last();
  EXPECT_EQ(seen.target,
            "/api/v2.0/projects/team%2Fapp/repositories/my%20repo/"
            "artifacts?page=1&page_size=0&sort=name%2C-time&with_tag=false");
  EXPECT_EQ(seen.Header("Accept"), "application/json");
  EXPECT_EQ(seen.Header("Authorization"), "Basic " + Base64Encode("admin:p@ss:wörd"));
  EXPECT_EQ(seen.Header("X-Is-Resource-Name"), "true");
  // A GET without a body has no type to declare, and the client adds no request id of its own
  // here.
  EXPECT_FALSE(seen.HasHeader("Content-Type"));
  EXPECT_FALSE(seen.HasHeader("X-Request-Id"));

  Thing t{"x", {}};
  auto created = Call<CreatedResponse>(*api, kCreateThing, Params().Body(t));
  ASSERT_FALSE(created);  // 200 is not the declared 201
  seen = server.Last();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.Header("Content-Type"), "application/json");
  // The unset DateTime is written as the zero time, year 1, and not dropped.
  EXPECT_EQ(seen.body, R"({"name":"x","creation_time":"0001-01-01T00:00:00.000Z"})");
  // A POST without a body carries no Content-Type (curl would add a form type of its own).
  (void)Call<CreatedResponse>(*api, kCreateThing);
  seen = server.Last();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_FALSE(seen.HasHeader("Content-Type")) << seen.Header("Content-Type");
  EXPECT_EQ(seen.body, "");

  // Just one of the two placeholders is filled; the error names the operation and the missing one,
  // and no URL with a raw {repository_name} is built.
  auto missing = Call<ListResponse<Thing>>(*api, kListArtifacts, Params().Path("project_name", "p"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), R"(listArtifacts: path parameter "repository_name" is not set)");
}

// An empty project would turn "/projects/{project_name}/repositories" into
// "/projects//repositories", so the value is refused while the request is built.
TEST(Request, AnEmptyPathValueIsRefused) {
  TestServer server(Reply(200, "[]"));
  auto api = NewApi(server.Url());
  auto r = Call<ListResponse<Thing>>(*api, kListArtifacts,
                                     Params().Path("project_name", "").Path("repository_name", "app"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Text(), R"(invalid project_name "": an empty path segment would name another endpoint)");
  // The error alone could also come from after a round trip; the empty log shows that nothing was
  // sent.
  EXPECT_TRUE(server.Requests().empty());
}

TEST(Request, DotSegmentsNeverLeaveTheirEndpoint) {
  TestServer server(Reply(200, "[]"));
  // The base path holds ".." on purpose: the refusal covers parameter values, while the address is
  // used as the caller wrote it.
  auto api = NewApi(server.Url() + "/a/../api/v2.0");
  // URL handling commonly folds "." and ".." segments; ".." as repository would climb out of
  // "/repositories/", hence the refusal before sending.
  for (const char* value : {".", ".."}) {
    auto r = Call<ListResponse<Thing>>(*api, kListArtifacts,
                                       Params().Path("project_name", "victim").Path("repository_name", value));
    ASSERT_FALSE(r) << value;
    EXPECT_EQ(r.error().Text(), "invalid repository_name \"" + std::string(value) + "\"" +
                                    R"(: a path segment of "." or ".." would name another endpoint)");
  }
  EXPECT_TRUE(server.Requests().empty());
  // Other values with dots, and the base path of the address, go out exactly as built.
  auto r = Call<ListResponse<Thing>>(*api, kListArtifacts,
                                     Params().Path("project_name", "...").Path("repository_name", ".x"));
  ASSERT_TRUE(r) << r.error().Text();
  EXPECT_EQ(server.Last().target, "/a/../api/v2.0/projects/.../repositories/.x/artifacts");
}

// Covers the padding cases: one byte left over gives "==", two give "=". The last input has 17
// bytes, five groups of three and two over, so it ends in a single "=".
TEST(Request, Base64) {
  EXPECT_EQ(Base64Encode(""), "");
  EXPECT_EQ(Base64Encode("a"), "YQ==");
  EXPECT_EQ(Base64Encode("ab"), "YWI=");
  EXPECT_EQ(Base64Encode("admin:Harbor12345"), "YWRtaW46SGFyYm9yMTIzNDU=");
}

// Walks through the ways an answer is read: declared success, declared error, undeclared status, a
// content type without a consumer, and bodies that do not decode.
TEST(Response, StatusesAndTexts) {
  const std::string undeclared =
      "response status code does not match any response statuses defined for this endpoint in the swagger spec";
  // payload_json tells three states apart: the decoded payload encoded again, "{}" for an error
  // list that is empty, and no value where the error carries no decoded payload, as with the
  // text/html answer.
  struct Case {
    int status;
    std::string content_type;
    std::string body;
    std::string error;  // empty: success
    std::optional<std::string> payload_json;
  } cases[] = {
      {200, "application/json; charset=utf-8", R"({"username":"u","sysadmin_flag":true})", "", {}},
      {200, "application/json", "", "", {}},  // an empty body leaves the payload empty
      {401, "application/json", R"({"errors":[{"code":"UNAUTHORIZED","message":"bad login"}]})",
       "[GET /users/current][401] getCurrentUserInfoUnauthorized  {Errors:[{Code:UNAUTHORIZED Message:bad login}]}",
       R"({"errors":[{"code":"UNAUTHORIZED","message":"bad login"}]})"},
      {401, "application/json", R"({"errors":[]})",
       "[GET /users/current][401] getCurrentUserInfoUnauthorized  {Errors:[]}", "{}"},
      {500, "application/json", "", "[GET /users/current][500] getCurrentUserInfoInternalServerError  {Errors:[]}",
       "{}"},
      {500, "text/html", "<h1>oops</h1>", "[GET /users/current][500] getCurrentUserInfoInternalServerError  <nil>", {}},
      {418, "application/json", R"({"errors":[{"message":"teapot"}]})", undeclared + " (status 418): {}", {}},
      {404, "application/json", "", undeclared + " (status 404): {}", {}},
      {200, "application/x-protobuf", "x", R"(no consumer: "application/x-protobuf")", {}},
      {401, "image/png", "", R"(no consumer: "image/png")", {}},
      {200, "application/json", "{oops", "getCurrentUserInfo: invalid JSON: ", {}},
      {200,
       "application/json",
       R"({"username":["a"]})",
       R"(getCurrentUserInfo: cannot decode UserResp at "username": expected a string, got array)",
       {}},
      {200,
       "application/json",
       R"("just text")",
       "getCurrentUserInfo: cannot decode UserResp: expected an object, got string",
       {}},
      {200, "text/plain", "hello", "getCurrentUserInfo: cannot read a text/plain body as UserResp", {}},
  };
  for (const auto& c : cases) {
    // Status, type and body are fixed when the server is made, so each case starts its own.
    TestServer server(Reply(c.status, c.body, c.content_type));
    auto r = GetCurrentUserInfo(*NewApi(server.Url()));
    SCOPED_TRACE(std::to_string(c.status) + " " + c.content_type + " " + c.body);
    if (c.error.empty()) {
      ASSERT_TRUE(r) << r.error().Text();
      // The empty 200 body is a success too and leaves Username at its default, the empty string.
      EXPECT_EQ(r->Payload.Username, c.body.empty() ? "" : "u");
      continue;
    }
    ASSERT_FALSE(r);
    // A trailing space in the expected text marks a prefix: what follows "invalid JSON: " is the
    // parser's own wording and is not compared.
    if (c.error.back() == ' ')
      EXPECT_EQ(r.error().Text().rfind(c.error, 0), 0u) << r.error().Text();
    else
      EXPECT_EQ(r.error().Text(), c.error);
    // Error details exist when the failure is about the status, declared or not. Decode failures
    // and missing consumers give a plain error, so Api() is null for them.
    const ApiErrorDetail* d = r.error().Api();
    if (c.error.rfind("[GET", 0) == 0 || c.error.rfind("response status", 0) == 0) {
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->status, c.status);
      EXPECT_EQ(d->request_id, "req-1");
      EXPECT_EQ(d->payload_json, c.payload_json);
    } else {
      EXPECT_EQ(d, nullptr);
    }
  }
}

TEST(Response, RawAnswers) {
  // No Content-Type: read as JSON.
  RawServer plain("HTTP/1.1 200 OK\r\nContent-Length: 16\r\nConnection: close\r\n\r\n{\"username\":\"u\"}");
  // The body is exactly the 16 bytes that Content-Length announces, so the absent type is the one
  // unusual thing about this answer.
  auto r = GetCurrentUserInfo(*NewApi(plain.Url()));
  ASSERT_TRUE(r) << r.error().Text();
  EXPECT_EQ(r->Payload.Username, "u");
  // The connection ends in the middle of the body.
  RawServer cut("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"user");
  // 100 bytes are announced and 6 arrive; the cut is reported as a transport error that starts
  // with method and URL, not as invalid JSON.
  r = GetCurrentUserInfo(*NewApi(cut.Url()));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Text().rfind("Get \"" + cut.Url() + "/api/v2.0/users/current\": ", 0), 0u) << r.error().Text();
}

TEST(Response, ListRecordHeaders) {
  // One handler serves three answers: the project name ends up in the target, so "bad" and "empty"
  // there choose the X-Total-Count value.
  TestServer server([](const httplib::Request& req, httplib::Response& res) {
    res.set_header("Link", "</api/v2.0/things?page=2>; rel=\"next\"");
    const bool bad = req.target.find("bad") != std::string::npos;
    const bool empty = req.target.find("empty") != std::string::npos;
    res.set_header("X-Total-Count", bad ? "abc" : empty ? "" : "42");
    res.set_content(R"([{"name":"a","creation_time":"2024-05-01T12:30:00.123456Z"}])", "application/json");
  });
  auto api = NewApi(server.Url());
  auto r =
      Call<ListResponse<Thing>>(*api, kListArtifacts, Params().Path("project_name", "p").Path("repository_name", "r"));
  ASSERT_TRUE(r) << r.error().Text();
  EXPECT_EQ(r->XTotalCount, 42);
  // The list record turns into JSON with its header values beside Payload. The time is cut to
  // milliseconds on output: .123456 becomes .123.
  models::Json j = *r;
  EXPECT_EQ(j.dump(), R"({"Link":"</api/v2.0/things?page=2>; rel=\"next\"","XTotalCount":42,)"
                      R"("Payload":[{"name":"a","creation_time":"2024-05-01T12:30:00.123Z"}]})");

  auto bad = Call<ListResponse<Thing>>(*api, kListArtifacts,
                                       Params().Path("project_name", "bad").Path("repository_name", "r"));
  ASSERT_FALSE(bad);
  // A count that is not a number fails the whole call, even though the body would decode.
  EXPECT_EQ(bad.error().Text(), R"(X-Total-Count in header must be of type int64: "abc")");
  auto empty = Call<ListResponse<Thing>>(*api, kListArtifacts,
                                         Params().Path("project_name", "empty").Path("repository_name", "r"));
  ASSERT_TRUE(empty) << empty.error().Text();
  // A header that is present but empty reads as 0 and is no error.
  EXPECT_EQ(empty->XTotalCount, 0);

  // A record without list headers has just the Payload key, and the unset Components list is
  // written as null and not as [].
  models::Json single = Response<models::OverallHealthStatus>{};
  EXPECT_EQ(single.dump(), R"({"Payload":{"components":null}})");
}

TEST(Response, SystemOperations) {
  // Routes by full path, so a call that builds a wrong path falls through to the 404 at the end
  // and fails its assertion.
  TestServer server([](const httplib::Request& req, httplib::Response& res) {
    if (req.path == "/api/v2.0/ping") return res.set_content("Pong", "text/plain");
    if (req.path == "/api/v2.0/health")
      return res.set_content(R"({"status":"healthy","components":[{"name":"core","status":"healthy"}]})",
                             "application/json");
    if (req.path == "/api/v2.0/systeminfo")
      return res.set_content(R"({"auth_mode":"db_auth","current_time":"2024-05-01T12:30:00Z","read_only":false})",
                             "application/json");
    if (req.path == "/api/v2.0/systeminfo/volumes")
      return res.set_content(R"({"storage":[{"free":1,"total":18446744073709551615}]})", "application/json");
    if (req.path == "/api/v2.0/statistics")
      return res.set_content(R"({"total_project_count":3,"total_storage_consumption":1024})", "application/json");
    res.status = 404;
  });
  auto api = NewApi(server.Url());
  auto ping = GetPing(*api);
  ASSERT_TRUE(ping) << ping.error().Text();
  EXPECT_EQ(ping->Payload, "Pong");
  // Ping is answered in plain text, so it asks for text/plain where the other requests ask for
  // JSON.
  EXPECT_EQ(server.Last().Header("Accept"), "text/plain");
  auto health = GetHealth(*api);
  ASSERT_TRUE(health);
  EXPECT_EQ(health->Payload.Components.at(0).Name, "core");
  auto info = GetSystemInfo(*api);
  ASSERT_TRUE(info);
  // Encoding the decoded answer again gives back the three keys that were sent: unset fields stay
  // out, and the time gains its milliseconds.
  EXPECT_EQ(models::Encode(info->Payload).dump(),
            R"({"auth_mode":"db_auth","current_time":"2024-05-01T12:30:00.000Z","read_only":false})");
  auto volumes = GetVolumes(*api);
  ASSERT_TRUE(volumes);
  // 18446744073709551615 is the largest unsigned 64-bit value; a signed field could not hold it.
  EXPECT_EQ(volumes->Payload.Storage.at(0).Total, UINT64_MAX);
  auto stats = GetStatistic(*api);
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->Payload.TotalStorageConsumption, 1024);
}

TEST(Transport, RefusedConnectionNamesMethodAndUrl) {
  // A port without a listener makes the connection attempt fail before any HTTP is spoken.
  int port = ClosedPort();
  auto r = GetCurrentUserInfo(*NewApi("http://127.0.0.1:" + std::to_string(port)));
  ASSERT_FALSE(r);
  std::string prefix = "Get \"http://127.0.0.1:" + std::to_string(port) + "/api/v2.0/users/current\": ";
  EXPECT_EQ(r.error().Text().rfind(prefix, 0), 0u) << r.error().Text();
  // Some reason has to follow the prefix; its wording depends on the system and is left open.
  EXPECT_GT(r.error().Text().size(), prefix.size());
  // No status was received, so there are no API details to give.
  EXPECT_EQ(r.error().Api(), nullptr);
}

TEST(Transport, BodyLimitAndStalledAnswer) {
  // 4096 spaces and "{}" make valid JSON of 4098 bytes, so with a cap of 1024 it is the size alone
  // that fails the call.
  TestServer big(Reply(200, std::string(4096, ' ') + "{}"));
  TransportOptions small;
  small.max_body_bytes = 1024;
  auto r = GetCurrentUserInfo(*NewApi(big.Url(), small));
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().Text().find("response body larger than 1024 bytes"), std::string::npos) << r.error().Text();

  // Serves as a peer that does not answer, which leaves the stall limit to end the call.
  SilentListener silent;
  TransportOptions quick;
  quick.response_stall_timeout = std::chrono::milliseconds(1000);
  auto start = std::chrono::steady_clock::now();
  r = GetCurrentUserInfo(*NewApi("http://127.0.0.1:" + std::to_string(silent.Port()), quick));
  ASSERT_FALSE(r);
  // The limit is 1 second; the bound of 5 leaves room for a slow machine and still shows that the
  // short setting took effect.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(Transport, BodyCapInEveryFraming) {
  // 4098 bytes, well over the cap of 1024 and still a valid empty JSON array, so the same text can
  // be read in full once the cap allows it.
  const std::string big = "[" + std::string(4096, ' ') + "]";
  // Chunked answers carry no total length, so the cap has to be applied while the pieces of at
  // most 512 bytes come in.
  TestServer chunked([&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/json", [&](size_t offset, httplib::DataSink& sink) {
      if (offset < big.size()) return sink.write(big.data() + offset, std::min<size_t>(512, big.size() - offset));
      sink.done();
      return true;
    });
  });
  // Neither length nor chunks: the end of the connection marks the end of the body, a third way in
  // which the size is not known beforehand.
  RawServer until_close("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n" + big);
  // Announced far beyond the cap and never sent: refused from the head, before waiting for it.
  RawServer announced("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000000000\r\n\r\n[");
  TransportOptions small;
  small.max_body_bytes = 1024;
  // The announced case runs with default options, because its 100000000000 bytes exceed even the
  // default cap.
  for (const auto& [url, options] : {std::pair{chunked.Url(), small}, std::pair{until_close.Url(), small},
                                     std::pair{announced.Url(), TransportOptions{}}}) {
    auto r = GetCurrentUserInfo(*NewApi(url, options));
    ASSERT_FALSE(r) << url;
    EXPECT_NE(r.error().Text().find("response body larger than " + std::to_string(options.max_body_bytes) +
                                    " bytes: refused, no answer of the API is that large"),
              std::string::npos)
        << r.error().Text();
  }
  // 64 shifted left by 20 is 67108864 bytes, or 64 MiB.
  EXPECT_EQ(TransportOptions{}.max_body_bytes, size_t{64} << 20);
  // At the cap exactly, the chunked answer is read whole.
  small.max_body_bytes = big.size();
  EXPECT_TRUE(Call<ListResponse<Thing>>(*NewApi(chunked.Url(), small), kListArtifacts,
                                        Params().Path("project_name", "p").Path("repository_name", "r")));
}

TEST(Transport, DeadlineCutsAnAnswerThatKeepsMoving) {
  // One byte every 50 ms: never stalled, never done.
  std::atomic<bool> stop{false};
  TestServer trickle([&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/json", [&](size_t, httplib::DataSink& sink) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return !stop && sink.write(" ", 1);
    });
  });
  TransportOptions o;
  // The stall limit stays far above the 50 ms between bytes, so the total deadline of 600 ms is
  // the limit that can end the call.
  o.response_stall_timeout = std::chrono::milliseconds(2000);
  o.request_deadline = std::chrono::milliseconds(600);
  auto start = std::chrono::steady_clock::now();
  auto r = GetCurrentUserInfo(*NewApi(trickle.Url(), o));
  auto took = std::chrono::steady_clock::now() - start;
  // Makes the provider return false on its next turn, so the handler ends and the server can shut
  // down.
  stop = true;
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Text(),
            "Get \"" + trickle.Url() +
                "/api/v2.0/users/current\": no complete answer within 600 ms (the limit of a request; "
                "SKELDA_REQUEST_TIMEOUT sets another)");
  // 550 allows for a slightly early timer, and 1900 stays under the stall limit of 2000, so the
  // timing also shows which limit ended the call.
  EXPECT_GE(took, std::chrono::milliseconds(550));
  EXPECT_LT(took, std::chrono::milliseconds(1900));
}

TEST(Transport, RequestDeadlineFromEnvironment) {
  struct Case {
    const char* value;
    std::chrono::milliseconds deadline;
  } cases[] = {
      {nullptr, TransportOptions::kDefaultRequestDeadline},
      {"90", std::chrono::milliseconds(90000)},
      {"45s", std::chrono::milliseconds(45000)},
      {"1500ms", std::chrono::milliseconds(1500)},
      {"10m", std::chrono::milliseconds(600000)},
      {"soon", TransportOptions::kDefaultRequestDeadline},
      {"0", TransportOptions::kDefaultRequestDeadline},
      {"-5s", TransportOptions::kDefaultRequestDeadline},
  };
  for (const auto& c : cases) {
    if (c.value)
      setenv(kRequestTimeoutVariable, c.value, 1);
    else
      unsetenv(kRequestTimeoutVariable);
    EXPECT_EQ(TransportOptions::FromEnvironment(SystemEnv()).request_deadline.count(), c.deadline.count())
        << (c.value ? c.value : "unset");
  }
  unsetenv(kRequestTimeoutVariable);
  EXPECT_EQ(TransportOptions::kDefaultRequestDeadline, std::chrono::minutes(5));
}

TEST(Transport, Redirects) {
  // Listens on its own port, which makes it a different target from the redirecting server
  // although both run on this machine.
  TestServer other(Reply(200, R"({"username":"other"})"));
  std::string other_final = other.Url() + "/final";
  TestServer server([&](const httplib::Request& req, httplib::Response& res) {
    auto redirect = [&](int status, const std::string& to) {
      res.status = status;
      res.set_header("Location", to);
    };
    std::string p = req.path;
    // Comes before the other rules, as this one redirects to itself each time and must not reach a
    // final answer.
    if (p.starts_with("/loop")) return redirect(302, "/loop/users/current");
    // Marks the second hop: "/relative/final" ends in neither operation path, so it is treated as
    // "/final" and answered; otherwise the "/relative/" rule would redirect it again.
    if (!p.ends_with("/users/current") && !p.ends_with("/things")) p = "/final";
    if (p.starts_with("/same/")) return redirect(302, "/final");
    // Resolved against "/relative/users/current", "../final" gives "/relative/final".
    if (p.starts_with("/relative/")) return redirect(301, "../final");
    if (p.starts_with("/alias/")) return redirect(302, "http://localhost:" + std::to_string(req.local_port) + "/final");
    if (p.starts_with("/other/")) return redirect(307, other_final);
    if (p.starts_with("/seeother/")) return redirect(303, "/final");
    if (p.starts_with("/temporary/")) return redirect(307, "/final");
    // kCreateThing expects 201, so a POST that is kept across the redirect needs it to succeed.
    res.status = req.method == "POST" ? 201 : 200;
    // The user name in the answer reports whether the Authorization header arrived on the last
    // hop.
    res.set_content(req.has_header("Authorization") ? R"({"username":"with-auth"})" : R"({"username":"no-auth"})",
                    "application/json");
  });
  struct Case {
    const char* base;
    const char* user;  // empty: fails
  } cases[] = {
      {"/same", "with-auth"},
      {"/relative", "with-auth"},
      {"/alias", "no-auth"},  // another host name of the same server is another host
      {"/other", "other"},
  };
  for (const auto& c : cases) {
    auto r = GetCurrentUserInfo(*NewApi(server.Url() + c.base));
    ASSERT_TRUE(r) << c.base << ": " << r.error().Text();
    EXPECT_EQ(r->Payload.Username, c.user) << c.base;
    if (std::string(c.base) == "/relative") {
      EXPECT_EQ(server.Last().target, "/relative/final");
    }
  }
  // Credentials stay with the host they were given for; the other server must not receive them.
  EXPECT_FALSE(other.Last().HasHeader("Authorization"));

  auto loop = GetCurrentUserInfo(*NewApi(server.Url() + "/loop"));
  ASSERT_FALSE(loop);
  EXPECT_EQ(loop.error().Text(), "Get \"" + server.Url() + "/loop/users/current\": stopped after 10 redirects");
  // "/same", "/relative" and "/alias" cost two requests each and "/other" one, which makes 7; the
  // loop adds the first request and 10 redirects, 11 in all.
  EXPECT_EQ(server.Requests().size(), 7u + 11u);

  // 303 goes on as a GET without the body; 307 sends the same request again.
  Thing t{"x", {}};
  (void)Call<CreatedResponse>(*NewApi(server.Url() + "/seeother"), kCreateThing, Params().Body(t));
  // The result of this call is dropped on purpose: the GET is answered with 200, which is not the
  // 201 the operation declares.
  EXPECT_EQ(server.Last().method, "GET");
  EXPECT_EQ(server.Last().body, "");
  auto kept = Call<CreatedResponse>(*NewApi(server.Url() + "/temporary"), kCreateThing, Params().Body(t));
  EXPECT_TRUE(kept) << kept.error().Text();
  EXPECT_EQ(server.Last().method, "POST");
  EXPECT_EQ(server.Last().body, R"({"name":"x","creation_time":"0001-01-01T00:00:00.000Z"})");
  // The redirect stayed on the same host, so the credentials were sent again with the body.
  EXPECT_EQ(server.Last().Header("Authorization"), "Basic " + Base64Encode("admin:secret"));
}

TEST(Transport, NoProxyEntries) {
  TestServer direct(Reply(200, R"({"username":"direct"})"));
  const std::string port = std::to_string(direct.Port());
  struct Case {
    std::string no_proxy;
    bool bypass;
  } cases[] = {
      {"127.0.0.1", true},
      {"*", true},
      {"example.com, 127.0.0.1", true},
      {"127.0.0.0/8", true},
      {"127.0.0.1:" + port, true},
      {"127.0.0.1:1", false},
      {"10.0.0.0/8", false},
      {"localhost", false},
      {"", false},
  };
  for (const auto& c : cases) {
    TransportOptions o;
    // The proxy is a closed port, so a call can succeed only by going around it; success and
    // bypass are thus the same thing here.
    o.http_proxy = "http://127.0.0.1:" + std::to_string(ClosedPort());
    o.no_proxy = c.no_proxy;
    auto r = GetCurrentUserInfo(*NewApi(direct.Url(), o));
    EXPECT_EQ(bool(r), c.bypass) << Quote(c.no_proxy) << ": " << (r ? "" : r.error().Text());
  }
}

TEST(Transport, TlsHandshakeLimit) {
  // Nothing on this port answers a TLS handshake, so the client's own limit of 500 ms has to end
  // the attempt.
  SilentListener silent;
  TransportOptions quick;
  quick.tls_handshake_timeout = std::chrono::milliseconds(500);
  auto start = std::chrono::steady_clock::now();
  auto r = GetCurrentUserInfo(*NewApi("https://127.0.0.1:" + std::to_string(silent.Port()), quick));
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().Text().find("TLS handshake timeout"), std::string::npos) << r.error().Text();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(Transport, ConnectionsAreReused) {
  TestServer server(Reply(200, R"({"username":"u"})"));
  auto api = NewApi(server.Url());
  // Requests made one after another share a single connection, which the count below confirms.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(GetCurrentUserInfo(*api));
  EXPECT_EQ(server.Connections(), 1u);

  constexpr int kThreads = 8;
  // Atomic because the threads below add to it concurrently; the result is checked after they have
  // been joined.
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i)
        if (!GetCurrentUserInfo(*api)) ++failures;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  // 10 requests from the loop above and 8 threads times 20, 170 in all: none was lost or sent
  // twice.
  EXPECT_EQ(server.Requests().size(), 10u + kThreads * 20);
  // One connection per concurrent request at most, reused afterwards.
  EXPECT_LE(server.Connections(), static_cast<size_t>(kThreads));
  // The connections left by the threads are enough for this loop, so the count must not grow.
  size_t before = server.Connections();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(GetCurrentUserInfo(*api));
  EXPECT_EQ(server.Connections(), before);
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  // Saves the present value before changing it; a null value unsets the variable.
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // nullopt records that the variable did not exist, which is not the same as having an empty
    // value.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    // Goes backwards so that the oldest value wins when a name was set more than once: NO_PROXY is
    // saved three times in the next test, and its first saved value is put back last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Transport, ProxyFromUpperCaseVariable) {
  TestServer proxy(Reply(200, R"({"username":"via-proxy"})"));
  TestServer direct(Reply(200, R"({"username":"direct"})"));
  ScopedEnv env;
  for (const char* n : {"http_proxy", "https_proxy", "no_proxy", "NO_PROXY", "ALL_PROXY", "all_proxy"})
    env.Set(n, nullptr);
  std::string proxy_url = proxy.Url();
  env.Set("HTTP_PROXY", proxy_url.c_str());

  auto via = NewClient({"http://skelda.test", "admin", "secret", TransportOptions::FromEnvironment(SystemEnv())});
  ASSERT_TRUE(via);
  auto r = GetCurrentUserInfo(**via);
  ASSERT_TRUE(r) << r.error().Text();
  EXPECT_EQ(r->Payload.Username, "via-proxy");
  EXPECT_EQ(proxy.Last().target, "http://skelda.test/api/v2.0/users/current");
  EXPECT_EQ(proxy.Last().Header("Host"), "skelda.test");

  env.Set("NO_PROXY", "127.0.0.1");
  auto bypass = NewClient({direct.Url(), "admin", "secret", TransportOptions::FromEnvironment(SystemEnv())});
  ASSERT_TRUE(bypass);
  r = GetCurrentUserInfo(**bypass);
  ASSERT_TRUE(r) << r.error().Text();
  EXPECT_EQ(r->Payload.Username, "direct");

  env.Set("NO_PROXY", nullptr);
  env.Set("HTTP_PROXY", ("http://127.0.0.1:" + std::to_string(ClosedPort())).c_str());
  auto refused = NewClient({"http://skelda.test", "admin", "secret", TransportOptions::FromEnvironment(SystemEnv())});
  r = GetCurrentUserInfo(**refused);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Text().rfind("Get \"http://skelda.test/api/v2.0/users/current\": ", 0), 0u) << r.error().Text();
}

class Tls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir_ = std::filesystem::temp_directory_path() / ("skelda-tls-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    for (auto [name, san] : {std::pair{"local", "IP:127.0.0.1,DNS:localhost"}, std::pair{"other", "DNS:other.test"}}) {
      std::string base = (dir_ / name).string();
      // A self-signed certificate is its own issuer, so the same .crt file can serve as the
      // server's certificate and as the trusted root.
      std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=" + std::string(name) +
                        " -addext subjectAltName=" + san + " -keyout " + base + ".key -out " + base +
                        ".crt >/dev/null 2>&1";
      // Once one certificate has failed, && skips further commands and ok_ stays false.
      ok_ = ok_ && std::system(cmd.c_str()) == 0;
    }
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }
  void SetUp() override {
    // A machine without a usable openssl command skips these tests rather than failing them.
    if (!ok_) GTEST_SKIP() << "openssl could not make test certificates";
  }
  static std::string File(const char* name) { return (dir_ / name).string(); }

  // Static because the fixture is built anew for each test, while the directory and the result of
  // its setup are shared.
  static inline std::filesystem::path dir_;
  static inline bool ok_ = true;
};

TEST_F(Tls, TrustFromSslCertFileAndHostCheck) {
  TestServer server(Reply(200, R"({"username":"tls"})"), File("local.crt"), File("local.key"));
  std::string url = "https://127.0.0.1:" + std::to_string(server.Port());
  ScopedEnv env;
  env.Set("https_proxy", nullptr);
  env.Set("HTTPS_PROXY", nullptr);
  env.Set("SSL_CERT_DIR", nullptr);

  env.Set("SSL_CERT_FILE", nullptr);
  auto untrusted = GetCurrentUserInfo(**NewClient({url, "a", "b", TransportOptions::FromEnvironment(SystemEnv())}));
  ASSERT_FALSE(untrusted);
  EXPECT_EQ(untrusted.error().Text().rfind("Get \"" + url + "/api/v2.0/users/current\": ", 0), 0u);

  env.Set("SSL_CERT_FILE", File("local.crt").c_str());
  auto trusted = GetCurrentUserInfo(**NewClient({url, "a", "b", TransportOptions::FromEnvironment(SystemEnv())}));
  ASSERT_TRUE(trusted) << trusted.error().Text();
  EXPECT_EQ(trusted->Payload.Username, "tls");

  TestServer other(Reply(200, "{}"), File("other.crt"), File("other.key"));
  env.Set("SSL_CERT_FILE", File("other.crt").c_str());
  auto wrong_host = GetCurrentUserInfo(
      **NewClient({"https://127.0.0.1:" + std::to_string(other.Port()), "a", "b", TransportOptions::FromEnvironment(SystemEnv())}));
  ASSERT_FALSE(wrong_host);
  EXPECT_NE(wrong_host.error().Text().find("tls: failed to verify certificate"), std::string::npos)
      << wrong_host.error().Text();
}

TEST_F(Tls, TrustFromHashedDirectory) {
  TestServer server(Reply(200, R"({"username":"tls"})"), File("local.crt"), File("local.key"));
  std::string url = "https://127.0.0.1:" + std::to_string(server.Port());
  std::filesystem::path dir = dir_ / "hashed";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(File("local.crt"), dir / "local.pem", std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(std::system(("openssl rehash " + dir.string() + " >/dev/null 2>&1").c_str()), 0);
  ScopedEnv env;
  for (const char* n : {"https_proxy", "HTTPS_PROXY", "SSL_CERT_FILE"}) env.Set(n, nullptr);
  env.Set("SSL_CERT_DIR", dir.string().c_str());
  auto r = GetCurrentUserInfo(**NewClient({url, "a", "b", TransportOptions::FromEnvironment(SystemEnv())}));
  ASSERT_TRUE(r) << r.error().Text();
  EXPECT_EQ(r->Payload.Username, "tls");
}

TEST_F(Tls, TunnelThroughProxyAndReuse) {
  TestServer server(Reply(200, R"({"username":"tunnelled"})"), File("local.crt"), File("local.key"));
  ConnectProxy proxy;
  TransportOptions o;
  o.https_proxy = proxy.Url();
  o.http_proxy = "http://127.0.0.1:" + std::to_string(ClosedPort());  // never used for https
  o.trust.ca_file = File("local.crt");
  auto api = NewApi("https://127.0.0.1:" + std::to_string(server.Port()), o);
  for (int i = 0; i < 3; ++i) {
    auto r = GetCurrentUserInfo(*api);
    ASSERT_TRUE(r) << r.error().Text();
    EXPECT_EQ(r->Payload.Username, "tunnelled");
  }
  EXPECT_EQ(proxy.Lines(),
            std::vector<std::string>{"CONNECT 127.0.0.1:" + std::to_string(server.Port()) + " HTTP/1.1"});
  EXPECT_EQ(server.Connections(), 1u);
  EXPECT_EQ(server.Last().Header("Authorization"), "Basic " + Base64Encode("admin:secret"));
}

TEST_F(Tls, RedirectNeverDowngrades) {
  TestServer plain(Reply(200, R"({"username":"plain"})"));
  const std::string to = plain.Url() + "/final";
  TestServer server(
      [&](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", to);
      },
      File("local.crt"), File("local.key"));
  TransportOptions o;
  o.trust.ca_file = File("local.crt");
  auto r = GetCurrentUserInfo(*NewApi("https://127.0.0.1:" + std::to_string(server.Port()), o));
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().Text().find("refused a redirect from https to http: \"" + to + "\""), std::string::npos)
      << r.error().Text();
  EXPECT_TRUE(plain.Requests().empty());
}

}  // namespace
}  // namespace skelda::sdk::client
