#include "cmd/skelda/login/docker_config.hpp"

#include <gtest/gtest.h>

namespace skelda::cmd {
namespace {

TEST(WithCredHelper, AddsTheOneKeyAndKeepsEveryOtherByte) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", "{\n\t\"credHelpers\": {\n\t\t\"reg:8443\": \"skelda\"\n\t}\n}\n"},
      {"{}", "{\n\t\"credHelpers\": {\n\t\t\"reg:8443\": \"skelda\"\n\t}\n}"},
      // docker's own layout (tabs), and a file with two-space indent and odd spacing elsewhere.
      {"{\n\t\"auths\": {\n\t\t\"x\": {}\n\t}\n}\n",
       "{\n\t\"credHelpers\": {\n\t\t\"reg:8443\": \"skelda\"\n\t},\n\t\"auths\": {\n\t\t\"x\": {}\n\t}\n}\n"},
      {"{\n  \"psFormat\" :  \"{{.ID}}\",\"z\":[1, 2]\n}",
       "{\n  \"credHelpers\": {\n    \"reg:8443\": \"skelda\"\n  },\n  \"psFormat\" :  \"{{.ID}}\",\"z\":[1, 2]\n}"},
      {R"({"a":1})", R"({"credHelpers": {"reg:8443": "skelda"}, "a":1})"},
      // Into an existing credHelpers, in its own layout; another helper for this host is replaced.
      {"{\n\t\"credHelpers\": {\n\t\t\"gcr.io\": \"gcloud\"\n\t}\n}",
       "{\n\t\"credHelpers\": {\n\t\t\"reg:8443\": \"skelda\",\n\t\t\"gcr.io\": \"gcloud\"\n\t}\n}"},
      {R"({"credHelpers":{}, "b":2})", R"({"credHelpers":{"reg:8443": "skelda"}, "b":2})"},
      {R"({"credHelpers": {"reg:8443": "pass", "q": "x"}})", R"({"credHelpers": {"reg:8443": "skelda", "q": "x"}})"},
  };
  for (const auto& c : cases) {
    auto out = WithCredHelper(c.in, "reg:8443");
    ASSERT_TRUE(out.ok()) << c.in << ": " << out.error().Text();
    ASSERT_TRUE(out->has_value()) << c.in;
    EXPECT_EQ(**out, c.out) << c.in;
  }
  auto same = WithCredHelper(R"({"credHelpers": {"reg:8443": "skelda"}})", "reg:8443");
  ASSERT_TRUE(same.ok());
  EXPECT_FALSE(same->has_value());
  for (const char* bad : {"[1]", "{", "not json", R"({"credHelpers": []})"})
    EXPECT_FALSE(WithCredHelper(bad, "reg:8443").ok()) << bad;
}

TEST(DockerHost, HostAndPortOfTheAddress) {
  EXPECT_EQ(DockerHost("https://reg.example:8443/api/v2.0"), "reg.example:8443");
  EXPECT_EQ(DockerHost("http://127.0.0.1:5000"), "127.0.0.1:5000");
  EXPECT_EQ(DockerHost("reg.example"), "reg.example");
}

}  // namespace
}  // namespace skelda::cmd
