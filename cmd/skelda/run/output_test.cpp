// Tests of JSON and YAML payload output; the YAML is loaded back with yaml-cpp.
#include "sdk/v2.0/models/codec.hpp"
#include "cmd/skelda/run/output.hpp"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <regex>
#include <sstream>

#include "sdk/v2.0/health.hpp"
#include "sdk/v2.0/models/response.hpp"
#include "encode/yaml_emit.hpp"

namespace skelda::cmd {
namespace {

// Output streams held in memory for one test. `io` points at this object's own members, so a
// Capture has to stay where it was constructed and outlive the calls that print through it.
struct Capture {
  std::ostringstream out, err;
  IOStreams io;
  Capture() {
    io.out = &out;
    io.err = &err;
  }
};

// A record type the way models declare their codecs.
struct Repo {
  int64_t id;
  std::string name;
  // Absent and empty are different answers: nullopt is written as null, an empty vector as [].
  std::optional<std::vector<std::string>> tags;  // absent: null
};
// The JSON library finds this by argument-dependent lookup, so it has to stay in the namespace of
// Repo.
void to_json(Json& j, const Repo& r) {
  j = Json::object();
  j["name"] = r.name;  // declared before id: output keeps this order
  j["id"] = r.id;
  j["tags"] = r.tags ? Json(*r.tags) : Json(nullptr);
}

// A vector takes the element-by-element path of PrintFormat. Two elements are fewer than
// kSideBySideElements (32), so they are encoded into a single text between the brackets.
TEST(PrintFormat, JsonKeepsOrderIndentsAndEscapes) {
  Capture c;
  std::vector<Repo> repos = {{1, "a<b>&c", std::vector<std::string>{}}, {2, "x", std::nullopt}};
  ASSERT_TRUE(PrintFormat(repos, "json", c.io).ok());
  EXPECT_EQ(c.out.str(),
            "[\n"
            "  {\n"
            "    \"name\": \"a\\u003cb\\u003e\\u0026c\",\n"
            "    \"id\": 1,\n"
            "    \"tags\": []\n"
            "  },\n"
            "  {\n"
            "    \"name\": \"x\",\n"
            "    \"id\": 2,\n"
            "    \"tags\": null\n"
            "  }\n"
            "]\n");
}

// Calls EncodeJson directly, so the expected texts have no final newline.
TEST(PrintFormat, JsonScalarsAndStrings) {
  struct Case {
    Json in;
    const char* want;
  };
  // Numbers sit on the limits of AppendFloat: 0.000001 is not below 1e-6 and keeps plain digits,
  // while 1e-7 is, and its exponent is cut from e-07 to e-7; 1e21 is the first value in exponent
  // form. The smallest int64 is written as a subtraction because its digits alone do not fit a
  // long long literal. The largest uint64 goes through the unsigned branch. In the strings,
  // \xc2\x9b is the C1 control U+009B, and the lone \xff is replaced and skipped as one byte.
  const Case cases[] = {
      {Json::array(), "[]"},
      {Json::object(), "{}"},
      {nullptr, "null"},
      {"tab\there \"q\" back\\slash\nnl", R"("tab\there \"q\" back\\slash\nnl")"},
      {"\x1b[2J\x07\b\f\r", R"("\u001b[2J\u0007\b\f\r")"},
      {"\xc2\x9b csi \xe2\x80\xa8", R"("\u009b csi \u2028")"},
      {"bad \xff utf8", R"("bad \ufffd utf8")"},
      {"ünï 漢字 ✓", "\"ünï 漢字 ✓\""},
      {3.0, "3"},
      {1.5, "1.5"},
      {1e21, "1e+21"},
      {1e-7, "1e-7"},
      {0.000001, "0.000001"},
      {-9223372036854775807LL - 1, "-9223372036854775808"},
      {18446744073709551615ULL, "18446744073709551615"},
      {true, "true"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeJson(c.in), c.want) << c.in.dump();
}

// The record is already a Json, so this takes the plain overload, which encodes the whole document
// at once rather than its payload element by element.
TEST(PrintFormat, ResponseRecordKeyOrderAndAbsentPayload) {
  Json record = Json::object();
  record["Link"] = "</api/v2.0/projects?page=2>; rel=\"next\"";
  record["XTotalCount"] = 12;
  record["Payload"] = Json::array({Json{{"name", "library"}}});
  Capture c;
  ASSERT_TRUE(PrintFormat(record, "json", c.io).ok());
  EXPECT_EQ(c.out.str(),
            "{\n"
            "  \"Link\": \"\\u003c/api/v2.0/projects?page=2\\u003e; rel=\\\"next\\\"\",\n"
            "  \"XTotalCount\": 12,\n"
            "  \"Payload\": [\n"
            "    {\n"
            "      \"name\": \"library\"\n"
            "    }\n"
            "  ]\n"
            "}\n");

  // nullptr and an empty optional both reach PrintEncoded with a null encoder, which flushes and
  // writes nothing. Not even the extra YAML newline appears, so both calls can share one stream.
  Capture absent;
  ASSERT_TRUE(PrintFormat(nullptr, "json", absent.io).ok());
  ASSERT_TRUE(PrintFormat(std::optional<Repo>(), "yaml", absent.io).ok());
  EXPECT_EQ(absent.out.str(), "");
}

TEST(PrintFormat, ApiModelsThroughTheirCodec) {
  sdk::models::OverallHealthStatus health;  // components absent: null; empty status omitted
  Capture c;
  // Both formats go to the same stream, so the expected text is the JSON followed by the YAML with
  // its closing empty line.
  ASSERT_TRUE(PrintFormat(health, "json", c.io).ok());
  ASSERT_TRUE(PrintFormat(health, "yaml", c.io).ok());
  EXPECT_EQ(c.out.str(), "{\n  \"components\": null\n}\ncomponents: null\n\n");
}

// Lists and list records are written element by element (in blocks, side by side when long):
// the text is the one the whole document gives, for every length, null and empty included.
TEST(PrintFormat, SequencesAndListRecordsAsTheirWholeDocument) {
  using sdk::models::ComponentHealthStatus;
  // -1 leaves the payload null and 0 makes it empty; both are handed to the whole-document
  // encoder. Up to 31 elements are one text, and from 32 on they are split into blocks. 33 gives
  // blocks of 5, so seven blocks with 3 elements in the last. 2049 reaches the cap of 256 per
  // block: eight blocks fill the first window with 2048 elements and a second window holds the
  // remaining one.
  for (int n : {-1, 0, 1, 31, 32, 33, 100, 2049}) {
    sdk::models::ListResponse<ComponentHealthStatus> record;
    record.Link = "</x?page=2>; rel=\"next\"";
    record.XTotalCount = n;
    if (n == 0) record.Payload = sdk::models::List<ComponentHealthStatus>::Empty();
    if (n > 0) record.Payload = sdk::models::List<ComponentHealthStatus>(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      record.Payload[i].Name = "component-" + std::to_string(i);
      record.Payload[i].Status = i % 2 ? "healthy" : "unhealthy <&>";
    }
    // The reference: the same record encoded in one piece and printed through the Json overload,
    // which never splits a sequence.
    Json whole;
    sdk::models::EncodeTo(whole, record);
    Capture by_element, as_whole;
    ASSERT_TRUE(PrintFormat(record, "json", by_element.io).ok());
    ASSERT_TRUE(PrintFormat(whole, "json", as_whole.io).ok());
    EXPECT_EQ(by_element.out.str(), as_whole.out.str()) << n;
    // The same list standing alone, so its elements are indented one level less than inside the
    // record.
    Capture list, list_whole;
    ASSERT_TRUE(PrintFormat(record.Payload, "json", list.io).ok());
    ASSERT_TRUE(PrintFormat(whole["Payload"], "json", list_whole.io).ok());
    EXPECT_EQ(list.out.str(), list_whole.out.str()) << n;
  }
}

// Formats are compared exactly, so another case or a trailing blank is refused.
TEST(PrintFormat, UnknownFormatIsAnErrorAndPrintsNothing) {
  for (const char* format : {"JSON", "table", "xml", "", "yaml "}) {
    Capture c;
    auto st = PrintFormat(Json::array(), format, c.io);
    ASSERT_FALSE(st.ok()) << format;
    EXPECT_EQ(st.error().Text(), std::string("unable to output in the specified '") + format + "' format");
    EXPECT_EQ(c.out.str(), "");
    // The empty format is left out here: PrintFormat refuses it, but CheckOutputFormat accepts it
    // as the table.
    if (*format) {
      EXPECT_EQ(CheckOutputFormat(format).error().Text(), st.error().Text());
    }
  }
  for (const char* format : {"json", "yaml", ""}) EXPECT_TRUE(CheckOutputFormat(format).ok()) << format;
}

TEST(PrintFormat, FailedWriteIsAnError) {
  Capture c;
  // With badbit set the stream drops every write without a sign. The error comes from the stream
  // check after the flush at the end of PrintFormat.
  c.out.setstate(std::ios::badbit);
  EXPECT_FALSE(PrintFormat(Json::array(), "json", c.io).ok());
}

// Pins the layout: keys are sorted whatever their insertion order, sequence items start at the
// column of their key, a nested sequence opens on its parent's dash line, and the string "true" is
// quoted to keep it from reading as a boolean.
TEST(PrintFormat, YamlLayout) {
  Json record = Json::object();
  record["XTotalCount"] = 2;
  // In these initializer lists, a list made only of pairs with a string first becomes an object
  // and any other an array: {{"public", "true"}} is an object, {"a", "b"} an array.
  record["Payload"] = Json::array({
      Json{{"name", "library"}, {"id", 1}, {"metadata", {{"public", "true"}}}, {"tags", {"a", "b"}}},
      Json{{"name", "empty"}, {"id", 2}, {"metadata", Json::object()}, {"tags", Json::array()}},
  });
  record["Link"] = "";
  record["Nested"] = Json::array({Json::array({1, 2}), Json::array(), nullptr});
  Capture c;
  ASSERT_TRUE(PrintFormat(record, "yaml", c.io).ok());
  EXPECT_EQ(c.out.str(),
            "Link: \"\"\n"
            "Nested:\n"
            "- - 1\n"
            "  - 2\n"
            "- []\n"
            "- null\n"
            "Payload:\n"
            "- id: 1\n"
            "  metadata:\n"
            "    public: \"true\"\n"
            "  name: library\n"
            "  tags:\n"
            "  - a\n"
            "  - b\n"
            "- id: 2\n"
            "  metadata: {}\n"
            "  name: empty\n"
            "  tags: []\n"
            "XTotalCount: 2\n"
            "\n");

  Capture scalars;
  ASSERT_TRUE(PrintFormat(Json::array(), "yaml", scalars.io).ok());
  ASSERT_TRUE(PrintFormat(Json("plain text"), "yaml", scalars.io).ok());
  EXPECT_EQ(scalars.out.str(), "[]\n\nplain text\n\n");
}

// YAML back to JSON. Quoted scalars are strings; plain ones are resolved the way YAML 1.1 and
// 1.2 readers do, so a string that needed quotes but was left plain comes back as another type.
Json ToJson(const YAML::Node& n) {
  switch (n.Type()) {
    case YAML::NodeType::Null: return nullptr;
    case YAML::NodeType::Sequence: {
      Json a = Json::array();
      for (const auto& item : n) a.push_back(ToJson(item));
      return a;
    }
    case YAML::NodeType::Map: {
      Json o = Json::object();
      // Keys are taken as text without resolving their type.
      for (const auto& kv : n) o[kv.first.as<std::string>()] = ToJson(kv.second);
      return o;
    }
    default: break;
  }
  const std::string s = n.Scalar();
  // yaml-cpp gives quoted scalars the tag "!", which is how they are told from plain ones.
  if (n.Tag() == "!") return s;
  // The empty last alternative makes an empty plain scalar null.
  static const std::regex kNull("~|null|Null|NULL|");
  static const std::regex kTrue("y|Y|yes|Yes|YES|true|True|TRUE|on|On|ON");
  static const std::regex kFalse("n|N|no|No|NO|false|False|FALSE|off|Off|OFF");
  static const std::regex kInt("[-+]?(0|[1-9][0-9_]*|0[0-7_]+|0o[0-7]+|0x[0-9a-fA-F_]+|0b[01_]+)");
  static const std::regex kFloat(R"([-+]?(\.[0-9]+|[0-9][0-9_]*(\.[0-9_]*)?)([eE][-+]?[0-9]+)?|[-+]?\.(inf|Inf|INF)|\.(nan|NaN|NAN))");
  if (std::regex_match(s, kNull)) return nullptr;
  if (std::regex_match(s, kTrue)) return true;
  if (std::regex_match(s, kFalse)) return false;
  // Integers have to be tried before floats: kFloat also matches plain digits, so 123 would come
  // back as a double.
  if (std::regex_match(s, kInt)) return n.as<int64_t>();
  if (std::regex_match(s, kFloat)) return n.as<double>();
  return s;
}

TEST(PrintFormat, YamlLoadsBackToTheSameData) {
  const char* tricky[] = {
      "true", "False", "yes", "No", "on", "OFF", "y", "n", "null", "Null", "~", "",
      "123", "-1", "+1", "0x1F", "0o17", "017", "1_000", "1.5", ".5", "1e3", "6.02E+23", ".inf", "-.Inf", ".NaN",
      "1:20", "2024-05-01", "2024-05-01T12:30:00.000Z", "2024-05-01 12:30:00",
      "key: value", "a #comment", "ends with colon:", " leading", "trailing ", "- dash", "-", "? q", ":colon",
      "[list]", "{map}", "*alias", "&anchor", "!tag", "|literal", ">folded", "'single'", "\"double\"",
      "%percent", "@at", "`tick", "#hash", ",comma", "...", "---", "<<", "=",
      "multi\nline\n", "tab\tinside", "\x1b]0;title\x07", "nul\0byte", "\xc2\x85next", "\xe2\x80\xa8sep",
      "\xef\xbb\xbf" "bom", "back\\slash", "ünï 漢字 ✓", "a:b", "http://example.com:80/x?y=1#f",
      "plain words", "v1.2.3", "sha256:abcdef", "library/nginx", "bad \xff byte",
  };
  Json doc = Json::object();
  Json list = Json::array();
  for (size_t i = 0; i < std::size(tricky); ++i) {
    std::string s = tricky[i];
    if (s == "nul") s = std::string("nul\0byte", 8);
    list.push_back(s);
    doc["k" + std::to_string(i) + "_" + s] = s;  // the same text as a key
  }
  doc["list"] = list;
  doc["numbers"] = Json::array({0, -7, 9223372036854775807LL, 1.25, 1e21, true, false, nullptr});
  doc["deep"] = Json::array({Json{{"a", Json::array({Json{{"b", Json::array({"c"})}}})}}});
  // Keys past the 1024 characters a reader takes before ':' (found by fuzzing).
  const std::string long_key(1100, 'k');
  doc[long_key] = 1;
  doc["\n" + long_key] = Json::array({1, 2});
  doc["long"] = Json::array({Json{{long_key, Json{{"x", 1}}}, {"y", 2}}});

  std::string yaml = encode::EmitYaml(doc);
  YAML::Node loaded;
  ASSERT_NO_THROW(loaded = YAML::Load(yaml)) << yaml;
  Json back = ToJson(loaded);
  // Keys come back sorted; compare as unordered JSON.
  EXPECT_EQ(nlohmann::json::parse(back.dump()), nlohmann::json::parse(doc.dump(-1, ' ', false,
                                                                                nlohmann::json::error_handler_t::replace)))
      << yaml;
  EXPECT_NE(yaml.find("- 1.0e+21\n"), std::string::npos);  // a float for YAML 1.1 readers too
  // Plain where nothing is ambiguous.
  EXPECT_NE(yaml.find("- plain words\n"), std::string::npos);
  EXPECT_NE(yaml.find("- library/nginx\n"), std::string::npos);
  // No raw control character reaches the output.
  for (char ch : yaml) EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << int(ch);
}

}  // namespace
}  // namespace skelda::cmd
