// Proxy addresses and the no_proxy rules.
#include "sdk/v2.0/client/proxy.hpp"

#include <gtest/gtest.h>

#include "sdk/v2.0/client/client_set.hpp"

namespace skelda::sdk::client {
namespace {

Target To(const std::string& url) { return ParseTarget(url).value(); }

TEST(Proxy, Bypass) {
  struct Case {
    std::string no_proxy;
    std::string url;
    bool direct;
  } cases[] = {
      {"*", "http://any.test", true},
      {"example.test", "http://api.example.test", true},
      {".example.test", "http://example.test", true},
      {"example.test", "http://badexample.test", false},
      {"10.0.0.0/8", "http://10.1.2.3", true},
      {"10.0.0.0/8", "http://11.0.0.1", false},
      {"::1", "http://[::1]:80", true},
      {"[::1]:8080", "http://[::1]:8080", true},
      {"host.test:8080", "http://host.test", false},
      // Malformed entries match nothing, and leave the others in force.
      {"10.0.0.0/abc", "http://192.168.1.1", false},
      {"10.0.0.0/", "http://10.0.0.1", false},
      {"10.0.0.0/8x", "http://10.0.0.1", false},
      {"10.0.0.0/33", "http://10.0.0.1", false},
      {"0.0.0.0/-0", "http://10.0.0.1", false},
      {"nonsense/8", "http://10.0.0.1", false},
      {"host.test:abc", "http://host.test", false},
      {"10.0.0.0/abc, other.test", "http://other.test", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Bypass(c.no_proxy, To(c.url)), c.direct) << c.no_proxy << " " << c.url;
}

TEST(Proxy, ParseKeepsTheUserInformationOutOfErrors) {
  auto p = ParseProxy("http://user:p%40ss@proxy.test:3128");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->authority, "proxy.test:3128");
  EXPECT_EQ(p->authorization, "Basic " + Base64Encode("user:p@ss"));
  // '#', '/' and '?' in an unescaped password stay part of it.
  p = ParseProxy("http://user:se#c/r?et@proxy.test");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->authority, "proxy.test:1080");
  EXPECT_EQ(p->authorization, "Basic " + Base64Encode("user:se#c/r?et"));

  for (const char* text : {"http://user:se#cret@host:port", "http://user:se/cret@host:99999", "user:secret@:1"}) {
    auto bad = ParseProxy(text);
    ASSERT_FALSE(bad) << text;
    EXPECT_EQ(bad.error().Text().find("user"), std::string::npos) << bad.error().Text();
    EXPECT_EQ(bad.error().Text().find("cret"), std::string::npos) << bad.error().Text();
  }
}

}  // namespace
}  // namespace skelda::sdk::client
