// Tests of the configuration document: sizes, dates, variables, and writing then reading back.
#include "cmd/skelda/config_as_code/document.hpp"

#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

namespace skelda::cmd::config_as_code {
namespace {

EnvLookup Env(std::map<std::string, std::string> vars) {
  return [vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(ConfigDocument, Sizes) {
  struct Case {
    const char* text;
    int64_t bytes;  // -2: rejected
  };
  const Case cases[] = {{"10GiB", int64_t{10} << 30},
                        {"-1", -1},
                        {"0B", 0},
                        {"1536KiB", 1536 << 10},
                        {"8388607TiB", int64_t{8388607} << 40},
                        {"8388607TiB0", -2},
                        {"8388608TiB", -2},
                        {"10GB", -2},
                        {"10", -2},
                        {"", -2},
                        {"-2", -2},
                        {" 1GiB", -2},
                        {"1.5GiB", -2}};
  for (const auto& c : cases) {
    auto got = ParseSize(c.text);
    if (c.bytes == -2) {
      EXPECT_FALSE(got) << c.text;
      continue;
    }
    ASSERT_TRUE(got) << c.text;
    EXPECT_EQ(*got, c.bytes) << c.text;
  }
  // Written in the largest unit the size is a whole number of, and read back the same.
  for (int64_t bytes :
       {int64_t{-1}, int64_t{0}, int64_t{1023}, int64_t{1536} << 10, int64_t{10} << 30, (int64_t{3} << 40) + 1}) {
    auto back = ParseSize(FormatSize(bytes));
    ASSERT_TRUE(back) << FormatSize(bytes);
    EXPECT_EQ(*back, bytes);
  }
  EXPECT_EQ(FormatSize(int64_t{10} << 30), "10GiB");
  EXPECT_EQ(FormatSize(1536 << 10), "1536KiB");
}

TEST(ConfigDocument, Dates) {
  auto d = ParseDate("2030-12-31");
  ASSERT_TRUE(d);
  EXPECT_EQ(*d, 1924905600);
  EXPECT_EQ(FormatDate(*d), "2030-12-31");
  auto t = ParseDate("2030-12-31T10:20:30+01:00");
  ASSERT_TRUE(t);
  EXPECT_EQ(FormatDate(*t), "2030-12-31T09:20:30Z");
  EXPECT_EQ(*ParseDate(FormatDate(*t)), *t);
  for (const char* bad : {"2030-02-30", "2030-13-01", "2030/12/31", "31-12-2030", "2030-12-3x", "tomorrow"})
    EXPECT_FALSE(ParseDate(bad)) << bad;
}

TEST(ConfigDocument, VariablesAreReplacedAnywhereAndUnsetOnesAreErrors) {
  const std::string text =
      "kind: SkeldaConfig\nversion: 1\nprojects:\n  - name: ${P}-x\n    webhooks:\n      - name: h\n"
      "        endpoint: http://e/${P}\n        event_types: [PUSH_ARTIFACT]\n"
      "        auth_header: Bearer ${TOKEN}${TOKEN} $X ${1A} ${}\n";
  auto doc = ParseDocument(text, Env({{"P", "app"}, {"TOKEN", "t"}}));
  ASSERT_TRUE(doc) << doc.error().Text();
  const Json p = DocumentJson(*doc)["projects"][0];
  EXPECT_EQ(p["name"], "app-x");
  EXPECT_EQ(p["webhooks"][0]["endpoint"], "http://e/app");
  // Only ${NAME} is a variable; the header itself is never written, so its value shows in a plan
  // as a change only.
  EXPECT_FALSE(p["webhooks"][0].contains("auth_header"));
  auto missing = ParseDocument(text, Env({{"P", "app"}}));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(),
            "projects[0].webhooks[0].auth_header: the environment variable TOKEN is not set (line 9)");
}

TEST(ConfigDocument, EveryProblemIsReportedWithItsPlace) {
  const std::string text =
      "kind: SkeldaConfig\nversion: 2\nlabels: {name: x}\nprojects:\n  - name: a\n    public: maybe\n"
      "    immutable_rules:\n      - {repositories: {matches: x}, tags: {matches: y}}\n"
      "      - {repositories: {matches: x}, tags: {matches: y}, disabled: no}\n"
      "  - name: a\n    config: {severity: [high]}\n";
  auto doc = ParseDocument(text, Env({}));
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error().Text(),
            "version: expected 1 (line 2)\n"
            "labels: expected a list (line 3)\n"
            "projects[0].public: expected true or false (line 6)\n"
            "projects[0].immutable_rules[1].disabled: expected true or false (line 9)\n"
            "projects[0].immutable_rules[1]: duplicate rule: repositories matches \"x\", tags matches \"y\" (line 9)\n"
            "projects[1].config.severity: expected a text (line 11)\n"
            "projects[1]: duplicate project name a (line 10)");
}

// Writing a document and reading it back gives the same document: texts that YAML would read
// as something else are quoted; keys keep the documented order.
TEST(ConfigDocument, WrittenDocumentReadsBack) {
  const std::string text = R"(kind: SkeldaConfig
version: 1
server: http://127.0.0.1:1
labels:
  - {name: "true", color: "#0065AB", description: ""}
  - {name: "a: b", color: "", description: "- not a list"}
cve_allowlist: {expires_at: null, items: []}
projects:
  - name: "007"
    public: false
    storage_limit: -1
    config: {auto_scan: "true", severity: "null"}
    immutable_rules:
      - {repositories: {matches: "**"}, tags: {excludes: "*"}, disabled: true}
      - {repositories: [{matches: "a/**"}, {excludes: "a/b"}], tags: [{matches: "v*"}, {excludes: "*-rc"}]}
    webhooks:
      - name: h
        description: "~"
        enabled: true
        event_types: [PUSH_ARTIFACT, "a, b"]
        notify_type: http
        endpoint: "https://e/x?a=1#f"
        payload_format: Default
        skip_cert_verify: false
        auth_header: secret
)";
  auto doc = ParseDocument(text, Env({}));
  ASSERT_TRUE(doc) << doc.error().Text();
  const std::string yaml = DocumentYaml(*doc);
  EXPECT_EQ(yaml.find("secret"), std::string::npos);
  EXPECT_EQ(yaml.substr(0, 65), "kind: SkeldaConfig\nversion: 1\nserver: http://127.0.0.1:1\nlabels:\n");
  EXPECT_NE(yaml.find("cve_allowlist:\n  expires_at: null\n  items: []\n"), std::string::npos) << yaml;
  EXPECT_NE(yaml.find("repositories: [{matches: a/**}, {excludes: a/b}]"), std::string::npos) << yaml;
  auto back = ParseDocument(yaml, Env({}));
  ASSERT_TRUE(back) << back.error().Text() << "\n" << yaml;
  const Json j = DocumentJson(*back);
  EXPECT_EQ(j.dump(), DocumentJson(*doc).dump()) << yaml;
  EXPECT_EQ(j["labels"][0]["name"], "true");
  EXPECT_EQ(j["projects"][0]["name"], "007");
  EXPECT_EQ(j["projects"][0]["config"]["severity"], "null");
  EXPECT_EQ(j["projects"][0]["immutable_rules"][1]["tags"].size(), 2);
}

}  // namespace
}  // namespace skelda::cmd::config_as_code
