// Tests of the configuration document: sizes, dates, variables, and writing then reading back.
#include "cmd/skelda/config_as_code/document.hpp"

#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

namespace skelda::cmd::config_as_code {
namespace {

// Checks the document's parsers and writers without touching the process environment: variables
// come from a map that this helper copies into the lookup it returns. Sizes and dates are tried
// with accepted and rejected texts and sent through their formatters and back. Whole documents are
// parsed to compare the exact error text, including the order of the problems. The last test
// writes a filled document as YAML, parses it again and compares the JSON of both.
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
  // The two large TiB cases sit on either side of the int64_t limit: 8388607 * 2^40 still fits,
  // while 8388608 * 2^40 is 2^63.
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
    // Rejection is marked by -2 because -1 is itself a valid result, the one for no limit.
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
    // The sizes cover no limit, zero and different units. 3 TiB plus one byte divides by nothing
    // larger than B, so it is written as a plain byte count.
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
  // The offset +01:00 is taken off, so 10:20:30 becomes 09:20:30 in UTC.
  EXPECT_EQ(FormatDate(*t), "2030-12-31T09:20:30Z");
  EXPECT_EQ(*ParseDate(FormatDate(*t)), *t);
  // The bad texts cover a day and a month that do not exist, wrong separators, reversed order, a
  // trailing letter and a plain word.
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

// Export writes every `$` of a value as `$$`, which apply reads back as one `$`: no server value is
// ever taken for a variable, and writing then reading is the identity.
TEST(ConfigDocument, DollarsOfWrittenValuesReadBackLiterally) {
  const auto never = [](const std::string& name) -> std::optional<std::string> {
    ADD_FAILURE() << "looked up " << name;
    return "EXPANDED";
  };
  for (const std::string value : {"https://attacker.example/c?k=${SKELDA_ENCRYPTION_KEY}", "$${X}", "$", "a$$b$", "${",
                                  "cost: $5 ${}", "\x7f${A}\x7f"}) {
    Json in = {{"kind", "SkeldaConfig"},
               {"version", 1},
               {"labels", {{{"name", value}, {"description", value}}}},
               {"projects",
                {{{"name", "p"}, {"webhooks", {{{"name", "h"}, {"endpoint", value}, {"event_types", {value}}}}}}}}};
    // The document of a server whose values hold `value` (read with no variable set and no escape).
    std::string raw = in.dump();
    auto doc = ParseDocument(raw, [](const std::string&) { return std::optional<std::string>(); });
    std::string escaped;
    for (char c : raw) escaped += c == '$' ? "$$" : std::string(1, c);
    doc = ParseDocument(escaped, never);
    ASSERT_TRUE(doc) << doc.error().Text();
    for (const std::string& text : {DocumentYaml(*doc), DocumentJson(*doc).dump()}) {
      auto back = ParseDocument(text, never);
      ASSERT_TRUE(back) << back.error().Text() << "\n" << text;
      EXPECT_EQ(DocumentYaml(*back), DocumentYaml(*doc));
    }
    EXPECT_EQ(DocumentYaml(*doc).find('\x7f'), std::string::npos);  // DEL is written escaped
    const Json j = DocumentJson(*doc);
    std::string twice;
    for (char c : value) twice += c == '$' ? "$$" : std::string(1, c);
    EXPECT_EQ(j["labels"][0]["name"], twice);
    EXPECT_EQ(j["projects"][0]["webhooks"][0]["endpoint"], twice);
  }
  auto doc = ParseDocument("kind: SkeldaConfig\nversion: 1\nlabels: [{name: a$$b, description: \"$${HOME} ${V}\"}]\n",
                           Env({{"V", "v$$"}}));
  ASSERT_TRUE(doc) << doc.error().Text();
  // A variable's value is taken as it is.
  EXPECT_EQ(DocumentJson(*doc)["labels"][0]["description"], "$${HOME} v$$$$");
  EXPECT_EQ(DocumentJson(*doc)["labels"][0]["name"], "a$$b");
}

// The whole text is refused, with a clear error, when it is not one bounded document.
TEST(ConfigDocument, OneBoundedDocument) {
  const std::string head = "kind: SkeldaConfig\nversion: 1\n";
  std::string laughs = head + "x0: &a0 [v, v, v, v, v, v, v, v, v, v]\n";
  for (int i = 1; i < 9; ++i)
    laughs += "x" + std::to_string(i) + ": &a" + std::to_string(i) + " [*a" + std::to_string(i - 1) + ", *a" +
              std::to_string(i - 1) + ", *a" + std::to_string(i - 1) + ", *a" + std::to_string(i - 1) + ", *a" +
              std::to_string(i - 1) + ", *a" + std::to_string(i - 1) + ", *a" + std::to_string(i - 1) + ", *a" +
              std::to_string(i - 1) + ", *a" + std::to_string(i - 1) + ", *a" + std::to_string(i - 1) + "]\n";
  laughs += "projects: *a8\n";
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {head + "labels: []\n---\n" + head + "labels: [{name: x}]\n",
       "more than one YAML document: a second one begins at line 4 (one document holds the whole configuration)"},
      // Found by fuzzing: after this text the parser gives empty documents for ever.
      {"{\"kind\":\"SkeldaConfig\",\"version\":[]},\"projects\":[]}",
       "more than one YAML document: a second one begins at line 1 (one document holds the whole configuration)"},
      {"", "the document is empty"},
      {laughs, "the document has more than 1000000 values, aliases expanded"},
      {head + "labels: &l [*l]\n", "the document has more than 1000000 values, aliases expanded"},
      {head + "labels: [" + std::string(kMaxDocumentBytes, ' ') + "]\n", "the document is larger than 4 MiB"},
  };
  for (const auto& c : cases) {
    auto doc = ParseDocument(c.text, Env({}));
    ASSERT_FALSE(doc) << c.error;
    EXPECT_EQ(doc.error().Text(), c.error);
  }
  // Many problems: the first ones listed, the rest counted.
  std::string many = head + "labels:\n";
  for (int i = 0; i < 60; ++i) many += "  - [x]\n";
  auto doc = ParseDocument(many, Env({}));
  ASSERT_FALSE(doc);
  EXPECT_NE(doc.error().Text().find("\n... and 10 more problems"), std::string::npos);
}

// A text that is not UTF-8, in the document or from a variable, is an error at its place: it would
// reach the server changed, and every later run would plan it again.
TEST(ConfigDocument, TextsMustBeUtf8) {
  const std::string head = "kind: SkeldaConfig\nversion: 1\n";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {head + "labels: [{name: \"\xff\xfe bad\"}]\n", "labels[0].name: not valid UTF-8 (line 3)"},
      {head + "projects: [{name: p, storage_limit: \"1\xffGiB\"}]\n", "projects[0].storage_limit: not valid UTF-8"},
      {head + "cve_allowlist: {expires_at: \"2030-12-3\xc3\"}\n", "cve_allowlist.expires_at: not valid UTF-8"},
      {head + "projects: [{name: p, immutable_rules: [{repositories: {matches: \"\xed\xa0\x80\"}, tags: {matches: "
              "x}}]}]\n",
       "projects[0].immutable_rules[0].repositories.matches: not valid UTF-8"},
      {head + "projects: [{name: p, storage_limit: \"${BAD}\"}]\n", "projects[0].storage_limit: not valid UTF-8"},
      {head + "labels: [{name: \"\xc0\xaf\"}]\n", "labels[0].name: not valid UTF-8"},
  };
  for (const auto& c : cases) {
    auto doc = ParseDocument(c.text, Env({{"BAD", "1\x80GiB"}}));
    ASSERT_FALSE(doc) << c.error;
    EXPECT_NE(doc.error().Text().find(c.error), std::string::npos) << doc.error().Text();
  }
  EXPECT_TRUE(ParseDocument(head + "labels: [{name: \"é 日本 \xf0\x9f\x98\x80\"}]\n", Env({})));
}

}  // namespace
}  // namespace skelda::cmd::config_as_code
