// Tests of the YAML emitter's quoting rule (the layout is tested through PrintFormat).
#include <gtest/gtest.h>

#include "encode/yaml_emit.hpp"

namespace skelda::encode {
namespace {

TEST(YamlNeedsQuotes, PlainWhenUnambiguous) {
  for (const char* s : {"library", "plain words", "v1.2", "sha256:abc", "a-b", "x.y", "漢字", "hello!", "a,b"})
    EXPECT_FALSE(YamlNeedsQuotes(s)) << s;
}

}  // namespace
}  // namespace skelda::encode
