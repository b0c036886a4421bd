#include "cmd/skelda/run/jq.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace skelda::cmd {
namespace {

TEST(JqFilter, AppliesAndPrintsEachResult) {
  struct Case {
    const char* expression;
    const char* input;
    const char* out;
  } cases[] = {
      // Strings as text, the rest as -o json writes it (indent 2, <>& escaped), one per line.
      {".[].name", R"([{"name":"a"},{"name":"b<c"}])", "a\nb<c\n"},
      {".[0]", R"([{"z":1,"a":"<&>"}])", "{\n  \"z\": 1,\n  \"a\": \"\\u003c\\u0026\\u003e\"\n}\n"},
      {"length", "[1,2,3]", "3\n"},
      {"empty", "[1]", ""},
      // A terminal escape in server text stays visible; line breaks stay line breaks.
      {".m", R"({"m":"x\u001b[2Jy\nz"})", "x\\x1b[2Jy\nz\n"},
      {".", "  ", ""},
  };
  for (const auto& c : cases) {
    auto filter = JqFilter::Compile(c.expression);
    ASSERT_TRUE(filter.ok()) << filter.error().Text();
    std::ostringstream out;
    Status applied = (*filter)->Apply(c.input, out);
    ASSERT_TRUE(applied.ok()) << c.expression << ": " << applied.error().Text();
    EXPECT_EQ(out.str(), c.out) << c.expression;
  }
}

TEST(JqFilter, Errors) {
  auto bad = JqFilter::Compile(".[");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Text().rfind("invalid --jq expression \".[\": syntax error", 0), 0u) << bad.error().Text();

  auto filter = JqFilter::Compile(".x");
  ASSERT_TRUE(filter.ok());
  std::ostringstream out;
  Status on_array = (*filter)->Apply("[1]", out);
  ASSERT_FALSE(on_array.ok());
  EXPECT_EQ(on_array.error().Text(), "--jq: Cannot index array with string \"x\"");
  Status not_json = (*filter)->Apply("Login successful", out);
  ASSERT_FALSE(not_json.ok());
  EXPECT_TRUE(not_json.error().Text().starts_with("--jq: the output is not JSON")) << not_json.error().Text();
}

}  // namespace
}  // namespace skelda::cmd
