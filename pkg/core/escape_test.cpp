// Escaping of foreign text: what a strict UTF-8 reading escapes, and line feeds and tabs kept on request.
#include "core/escape.hpp"

#include <gtest/gtest.h>

namespace skelda {
namespace {

TEST(EscapeControl, InvalidUtf8AndKeptNewlines) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong "/"
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"cut\xe6\xbc", "cut\\xe6\\xbc"},              // truncated at the end
      {"\xf0\x9f\x98\x80 \xe2\x80\xa8", "\xf0\x9f\x98\x80 \\u2028"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeControl(c.in), c.want);
  EXPECT_EQ(EscapeControl("a\n\tb\x1b[2J\r", /*keep_layout=*/true), "a\n\tb\\x1b[2J\\r");
}

}  // namespace
}  // namespace skelda
