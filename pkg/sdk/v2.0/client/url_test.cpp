// Tests of address parsing, segment and query escaping, and path joining.
#include "sdk/v2.0/client/url.hpp"

#include <gtest/gtest.h>

#include "sdk/v2.0/client/transport.hpp"

namespace skelda::sdk::client {
namespace {

// Feeds fixed inputs to the URL functions and compares the results literally, with tables for
// ParseUrl and single expectations for the rest. The tables hold the successful parses and the
// refused ones apart, and the refused ones fix the complete error text, so a changed wording fails
// here. No network is used.
TEST(Url, Parse) {
  struct Case {
    const char* in;
    const char* scheme;
    const char* host;
    const char* path;
  } cases[] = {
      {"https://reg.example.com", "https", "reg.example.com", ""},
      {"HTTP://reg.example.com:8443/api/v2.0?x=1#f", "http", "reg.example.com:8443", "/api/v2.0"},
      {"https://user:pw@[::1]:8080/base", "https", "[::1]:8080", "/base"},
      {"//reg.example.com/x", "", "reg.example.com", "/x"},
      {"reg.example.com/api", "", "", "reg.example.com/api"},
      {"localhost:8080", "localhost", "", ""},  // an opaque address: no host, no path
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    auto u = ParseUrl(c.in);
    ASSERT_TRUE(u) << c.in;
    EXPECT_EQ(u->scheme, c.scheme) << c.in;
    EXPECT_EQ(u->host, c.host) << c.in;
    EXPECT_EQ(u->path, c.path) << c.in;
  }
}

// The expected texts are raw strings: in the last case the input holds a real line feed, while the
// error must show it as a backslash and an n.
TEST(Url, ParseErrors) {
  struct Case {
    const char* in;
    const char* error;
  } cases[] = {
      {"://x", R"(parse "://x": missing protocol scheme)"},
      {"http://host:abc", R"(parse "http://host:abc": invalid port ":abc" after host)"},
      {"http://ho st", R"(parse "http://ho st": invalid character " " in host name)"},
      {"http://host/%zz", R"(parse "http://host/%zz": invalid URL escape "%zz")"},
      {"http://host\n", R"(parse "http://host\n": net/url: invalid control character in URL)"},
  };
  for (const auto& c : cases) {
    auto u = ParseUrl(c.in);
    ASSERT_FALSE(u) << c.in;
    EXPECT_EQ(u.error().Text(), c.error);
  }
}

TEST(Url, EscapingAndJoining) {
  EXPECT_EQ(PathEscape("team/app"), "team%2Fapp");
  // The '%' of the input is itself escaped to "%25", whatever follows it.
  EXPECT_EQ(PathEscape("a b?c#d%;,"), "a%20b%3Fc%23d%25%3B%2C");
  EXPECT_EQ(PathEscape("v1.0_x-y~z:@=+&$"), "v1.0_x-y~z:@=+&$");
  EXPECT_EQ(QueryEscape("name=a b&c/d"), "name%3Da+b%26c%2Fd");
  EXPECT_EQ(JoinPath("/api/v2.0", "/users/current"), "/api/v2.0/users/current");
  EXPECT_EQ(JoinPath("/", "/users"), "/users");
  // The doubled slashes collapse, but "/a/../b/" is not shortened to "/b/".
  EXPECT_EQ(JoinPath("/base//x/", "/a/../b/"), "/base/x/a/../b/");
  EXPECT_EQ(MethodTitle("DELETE"), "Delete");
}

}  // namespace
}  // namespace skelda::sdk::client
