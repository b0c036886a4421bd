#include "cmd/skelda/api/api.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace skelda::cmd::api {
namespace {

TEST(ApiTarget, TakenAndRefusedPaths) {
  struct Case {
    const char* path;
    const char* target;  // null: refused
  } cases[] = {
      {"projects", "/projects"},
      {"/projects?page=2&q=name%3Dx", "/projects?page=2&q=name%3Dx"},
      {"/api/v2.0/projects", "/projects"},
      {"/api/v2.0", "/"},
      {"/api/v2.0?x=1", "/?x=1"},
      {"http://reg.example:8080/api/v2.0/users/current", "/users/current"},
      {"HTTP://REG.example:8080/api/v2.0/users", "/users"},
      {"/projects/{id}", "/projects/%7Bid%7D"},
      {"/api/v2.00/x", nullptr},
      {"/api/v1.0/projects", nullptr},
      {"/api", nullptr},
      {"/projects/../users", nullptr},
      {"/projects/%2E%2e/users", nullptr},
      {"./projects", nullptr},
      {"https://reg.example:8080/api/v2.0/projects", nullptr},  // another scheme
      {"http://reg.example/api/v2.0/projects", nullptr},        // another port
      {"http://evil.example/api/v2.0/projects", nullptr},
      {"http://u:p@reg.example:8080/api/v2.0/projects", nullptr},
      {"http://reg.example:8080/v2/_catalog", nullptr},
      {"/projects x", nullptr},
      {"/projects\r\nX: y", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto target = ApiTarget(c.path, "http", "reg.example:8080", "/api/v2.0");
    if (c.target) {
      ASSERT_TRUE(target.ok()) << c.path << ": " << target.error().Text();
      EXPECT_EQ(*target, c.target) << c.path;
    } else {
      EXPECT_FALSE(target.ok()) << c.path << " gave " << *target;
    }
  }
  // A login whose address has its own base path.
  EXPECT_EQ(*ApiTarget("/custom/base/projects", "http", "h", "/custom/base"), "/projects");
  EXPECT_FALSE(ApiTarget("/api/v2.0/projects", "http", "h", "/custom/base").ok());
}

TEST(ParseField, RawAndTyped) {
  std::istringstream in("from stdin\n");
  struct Case {
    const char* given;
    bool typed;
    const char* text;
    const char* json;
  } cases[] = {
      {"name=library", false, "library", R"("library")"},
      {"n=12", false, "12", R"("12")"},
      {"n=12", true, "12", "12"},
      {"n=-1.5", true, "-1.5", "-1.5"},
      {"b=true", true, "true", "true"},
      {"z=null", true, "null", "null"},
      {"s=12abc", true, "12abc", R"("12abc")"},
      {"s=inf", true, "inf", R"("inf")"},
      {"q=a=b", false, "a=b", R"("a=b")"},
      {"e=", true, "", R"("")"},
      {"in=@-", true, "from stdin\n", R"("from stdin\n")"},
  };
  for (const auto& c : cases) {
    auto f = ParseField(c.given, c.typed, in);
    ASSERT_TRUE(f.ok()) << c.given << ": " << f.error().Text();
    EXPECT_EQ(f->text, c.text) << c.given;
    EXPECT_EQ(f->json, c.json) << c.given;
  }
  EXPECT_FALSE(ParseField("novalue", false, in).ok());
  EXPECT_FALSE(ParseField("=x", false, in).ok());
  EXPECT_FALSE(ParseField("f=@/no/such/file", true, in).ok());
}

TEST(CheckedHeader, RefusesCredentialsAndFraming) {
  EXPECT_EQ(*CheckedHeader("X-Trace:  abc"), "X-Trace: abc");
  EXPECT_EQ(*CheckedHeader("Accept: text/plain"), "Accept: text/plain");
  for (const char* h :
       {"Authorization: Basic eA==", "authorization:x", "Proxy-Authorization: x", "Host: other", "content-length: 0",
        "Transfer-Encoding: chunked", "X-A: b\r\nAuthorization: c", "Bad Name: x", "NoColon", ": x"})
    EXPECT_FALSE(CheckedHeader(h).ok()) << h;
}

}  // namespace
}  // namespace skelda::cmd::api
