// Tests of the declared model codecs: omit rules, null versus empty lists, strict decoding.
#include "sdk/v2.0/models/codec.hpp"

#include <gtest/gtest.h>

#include "sdk/v2.0/health.hpp"
#include "sdk/v2.0/systeminfo.hpp"

namespace skelda::sdk::models {

// Test models live in the models namespace itself, where the JSON hooks are found by lookup.
struct Inner {
  // Written without an omit rule, so a false flag still shows up as "flag":false in the expected
  // texts.
  bool Flag = false;
  SKELDA_MODEL(Inner, SKELDA_FIELD(Flag, "flag"))
};

// Has members for leaves, lists, optionals, a map, dates and free JSON, so one model drives each
// kind of codec table. Count, Tags and When have no omit rule and appear in the output even when
// unset; the fields are written in the order of the SKELDA_MODEL list.
struct Sample {
  std::string Name;
  int64_t Count = 0;
  int32_t Small = 0;
  uint64_t Size = 0;
  List<std::string> Tags;
  List<Inner> Items;
  std::optional<Inner> Nested;
  std::optional<std::string> Maybe;
  DateTime When;
  // Same type as When but with the omit rule, so one unset Sample shows both outcomes for a zero
  // date.
  DateTime Created;
  std::map<std::string, int64_t> Counts;
  Json Raw;  // kept as JSON
  SKELDA_MODEL(Sample,
               SKELDA_FIELD(Name, "name", kOmitEmpty),
               SKELDA_FIELD(Count, "count"),
               SKELDA_FIELD(Small, "small", kOmitEmpty),
               SKELDA_FIELD(Size, "size", kOmitEmpty),
               SKELDA_FIELD(Tags, "tags"),
               SKELDA_FIELD(Items, "items", kOmitEmpty),
               SKELDA_FIELD(Nested, "nested", kOmitEmpty),
               SKELDA_FIELD(Maybe, "maybe", kOmitEmpty),
               SKELDA_FIELD(When, "when"),
               SKELDA_FIELD(Created, "created", kOmitEmpty),
               SKELDA_FIELD(Counts, "counts", kOmitEmpty),
               SKELDA_FIELD(Raw, "raw", kOmitEmpty))
};

namespace {

TEST(Codec, EncodeKeepsOrderAndOmitRules) {
  Sample s;
  // A fresh List is null rather than empty, hence "tags":null. Created holds the same zero date as
  // When but is left out by its omit rule.
  EXPECT_EQ(Encode(s).dump(), R"({"count":0,"tags":null,"when":"0001-01-01T00:00:00.000Z"})");
  s.Name = "x";
  // Present with no elements: the encoder asks IsNull() first, so this gives [] where the default
  // list gave null.
  s.Tags = List<std::string>::Empty();
  s.Items = {Inner{true}};
  // An optional counts as empty only when it holds no value, so a default Inner inside it is still
  // written.
  s.Nested = Inner{};
  s.Maybe = "";  // present but empty: kept, as the server sent it
  EXPECT_EQ(Encode(s).dump(),
            R"({"name":"x","count":0,"tags":[],"items":[{"flag":true}],"nested":{"flag":false},"maybe":"",)"
            R"("when":"0001-01-01T00:00:00.000Z"})");
  // The conversion goes through the to_json template for models, which must give the same tree as
  // Encode. The List lines below use the separate List overload, which keeps null apart from [].
  Json via_adl = s;
  EXPECT_EQ(via_adl, Encode(s));
  Json list = List<Inner>{Inner{true}};
  EXPECT_EQ(list.dump(), R"([{"flag":true}])");
  Json absent = List<Inner>{};
  EXPECT_EQ(absent.dump(), "null");
}

TEST(Codec, DecodeRoundTrip) {
  // The size is the largest uint64_t, one that no signed 64-bit integer can hold. "extra" is not a
  // field of Sample and must be skipped without an error.
  const char* text =
      R"({"name":"n","count":-3,"small":7,"size":18446744073709551615,"tags":[],"items":[{"flag":true}],)"
      R"("nested":null,"maybe":"m","when":"2024-05-01T12:30:00.123456+02:00","counts":{"a":1},"extra":[1,2]})";
  Sample s;
  ASSERT_TRUE(DecodeJson(text, s).ok());
  EXPECT_EQ(s.Count, -3);
  EXPECT_EQ(s.Size, UINT64_MAX);
  // Reading [] has to mark the list present although no element was appended; otherwise it would
  // be written back as null.
  EXPECT_FALSE(s.Tags.IsNull());
  EXPECT_FALSE(s.Nested.has_value());
  // Six fraction digits come back as three, and the +02:00 offset is kept rather than converted to
  // UTC.
  EXPECT_EQ(s.When.String(), "2024-05-01T12:30:00.123+02:00");
  EXPECT_EQ(s.Counts.at("a"), 1);
  EXPECT_EQ(Encode(s)["tags"], Json::array());
}

// The integer cases sit one past a limit: 9223372036854775808 is INT64_MAX + 1 and 2147483648 is
// INT32_MAX + 1. In "items[1].flag" the index and the keys are added by the nested DecodeAt and
// DecodeAtIndex calls.
TEST(Codec, DecodeErrorsNameTypeAndPath) {
  struct Case {
    const char* body;
    const char* error;
  } cases[] = {
      {R"({"name":5})", R"(cannot decode Sample at "name": expected a string, got number 5)"},
      {R"({"count":1e30})", R"(cannot decode Sample at "count": expected an integer, got number 1e+30)"},
      {R"({"count":1.5})", R"(cannot decode Sample at "count": expected an integer, got number 1.5)"},
      {R"({"count":9223372036854775808})", R"(cannot decode Sample at "count": number 9223372036854775808 out of range)"},
      {R"({"small":2147483648})", R"(cannot decode Sample at "small": number 2147483648 out of range)"},
      {R"({"size":-1})", R"(cannot decode Sample at "size": number -1 out of range)"},
      {R"({"tags":"a"})", R"(cannot decode Sample at "tags": expected an array, got string)"},
      {R"({"items":[{"flag":true},{"flag":"yes"}]})", R"(cannot decode Sample at "items[1].flag": expected a boolean, got string)"},
      {R"({"when":"soon"})", R"(cannot decode Sample at "when": invalid date-time "soon")"},
      {R"([1])", R"(cannot decode Sample: expected an object, got array)"},
  };
  for (const auto& c : cases) {
    // A new value for each case, so nothing a failed decode leaves behind reaches the next one.
    Sample s;
    Status st = DecodeJson(c.body, s);
    ASSERT_FALSE(st.ok()) << c.body;
    EXPECT_EQ(st.error().Text(), c.error);
  }
  Sample s;
  Status st = DecodeJson("{not json", s);
  ASSERT_FALSE(st.ok());
  // Only the prefix is compared, since what follows it is not fixed by this test.
  EXPECT_EQ(st.error().Text().rfind("invalid JSON: ", 0), 0u) << st.error().Text();
}

TEST(Codec, DeepNestingIsRefusedNotACrash) {
  // A free-form member takes any JSON; a few hundred kilobytes of brackets used to exhaust the stack.
  const size_t n = 200000;
  std::map<std::string, Json> free_form;
  // The object adds one level to the 200000 arrays, far past kMaxJsonDepth.
  Status st = DecodeJson(R"({"a":)" + std::string(n, '[') + std::string(n, ']') + "}", free_form);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(), "invalid JSON: nested deeper than 1000 levels");
  // Brackets inside strings do not count; nesting up to the limit is read.
  std::string brackets(5000, '[');
  // The real depth is 2, though the string holds 5000 brackets. The escaped quote does not end the
  // string, so the bracket after it is text too.
  ASSERT_TRUE(DecodeJson(R"({"a":[")" + brackets + R"(\"["]})", free_form).ok());
  EXPECT_EQ(free_form["a"], Json::array({brackets + "\"["}));
  // Exactly 1000 levels must pass, as only deeper nesting is refused. The target is a Json itself,
  // the map element that operator[] creates here.
  ASSERT_TRUE(DecodeJson(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'), free_form["b"]).ok());
}

TEST(Codec, ListPayloadNullVersusEmpty) {
  List<ComponentHealthStatus> l;
  EXPECT_EQ(Encode(l).dump(), "null");
  // The list is still null at this point, so this shows that null is accepted and does not turn it
  // into a present, empty list.
  ASSERT_TRUE(DecodeJson("null", l).ok());
  EXPECT_TRUE(l.IsNull());
  ASSERT_TRUE(DecodeJson("[]", l).ok());
  EXPECT_EQ(Encode(l).dump(), "[]");
}

TEST(Codec, ForEachFieldWalksDeclarationOrder) {
  GeneralInfo g;
  std::vector<std::string> names;
  // The callback gets the member name, the JSON key and the value; the first two are joined so one
  // string checks both.
  ForEachField(g, [&](const char* name, const char* json, const auto&) { names.push_back(std::string(name) + "=" + json); });
  // Adding or removing a field of GeneralInfo changes this count.
  ASSERT_EQ(names.size(), 15u);
  EXPECT_EQ(names.front(), "AuthMode=auth_mode");
  EXPECT_EQ(names[1], "AuthproxySettings=authproxy_settings");
  EXPECT_EQ(names.back(), "SelfRegistration=self_registration");
}

}  // namespace
// Text decoding reads straight from the parser's events and starts over on the tree only when
// something does not fit; both must give the same value, and the same error.
TEST(DecodeJson, StraightFromTheTextAsThroughTheTree) {
  const char* cases[] = {
      R"({"name":"a","count":-3,"small":7,"size":18446744073709551615,"tags":["x",null,"y"],)"
      R"("items":[{"flag":true},null,{}],"nested":{"flag":true},"maybe":"m","when":"2024-05-01T12:30:00Z",)"
      R"("counts":{"a":1,"b":2}})",
      R"({"name":null,"tags":[],"nested":null,"maybe":null,"counts":{}})",
      R"({"unknown":{"deep":[1,{"x":[2,3]}]},"also":[{"a":null}],"more":"s","name":"kept","n":1.5})",
      R"({"name":"first","name":"second"})",
      // A repeated name takes its last value on both paths, null included, whatever comes after.
      R"({"name":"first","name":null})",
      R"({"name":"first","name":null,"count":1.5})",
      R"({"count":1,"name":"first","name":null,"count":2})",
      R"({"nested":{"flag":true},"nested":{}})",
      R"({"nested":{"flag":true},"nested":null})",
      R"({"counts":{"a":1,"a":null}})",
      R"({"items":[{"flag":true,"flag":null}]})",
      R"({"items":[{"flag":true,"extra":{"z":[]}}]})",
      // A member kept as JSON, built from the events.
      R"({"raw":{"a":[1,{"b":null},-2,3.5,"s"],"c":{},"a":true},"name":"after"})",
      R"({"raw":[[],[[1]],{"k":[{}]}]})",
      R"({"raw":"text","raw":7})",
      R"({"raw":null})",
      R"({"raw":18446744073709551615})",
      R"(null)",
      R"({})",
      // Errors: each is worded by the tree decoder.
      R"({"small":3000000000})",
      R"({"count":1.5})",
      R"({"size":-1})",
      R"({"tags":"x"})",
      R"({"items":[{"flag":"yes"}]})",
      R"({"when":"yesterday"})",
      R"({"nested":[]})",
      R"({"counts":{"a":"b"}})",
      R"([1,2])",
      R"({"name":"a")",
      R"({"name":"a"} x)",
  };
  for (const char* text : cases) {
    Sample direct, tree;
    // Takes the event path first. For {"small":3000000000} the value does not fit an int32_t, so
    // decoding starts over on the tree and the error comes from there.
    Status a = DecodeJson(text, direct);
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    Json j = Json::parse(text, nullptr, false);
    // For malformed text only the failure counts; this message is not compared below.
    Status b = j.is_discarded() ? Status(Error("invalid JSON")) : Decode(j, tree);
    EXPECT_EQ(a.ok(), b.ok()) << text;
    if (a.ok() && b.ok()) {
      // Comparing the encoded text covers the fields at once, without an equality operator on
      // Sample.
      EXPECT_EQ(EncodeText(direct), EncodeText(tree)) << text;
      EXPECT_EQ(direct.Tags.IsNull(), tree.Tags.IsNull()) << text;
    } else if (!j.is_discarded()) {
      // Reached only when the text parsed, so both messages describe a value that did not fit and
      // must match word for word.
      EXPECT_EQ(a.error().Text(), b.error().Text()) << text;
    }
  }
}

}  // namespace skelda::sdk::models
