// Counting the elements of a listing page without decoding it.
#include <gtest/gtest.h>

#include "sdk/v2.0/client/paging.hpp"

namespace skelda::sdk::client {
namespace {

TEST(CountArrayElements, CountsTopLevelElementsOnly) {
  const std::pair<const char*, std::optional<size_t>> cases[] = {
      {"[]", 0},
      {" [ ] \n", 0},
      {"[1]", 1},
      {R"([{"a":[1,2,{"b":"x,y"}]},{"c":"]"}])", 2},
      {R"(["a\"],", "b"])", 2},
      {R"(["\\", 3])", 2},
      {"[1,2,3]\n", 3},
      {"", std::nullopt},
      {"{}", std::nullopt},
      {"[1,2", std::nullopt},
      {R"(["open)", std::nullopt},
      {"[1]]", std::nullopt},
      {"[}]", std::nullopt},
      {"[1] x", std::nullopt},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(detail::CountArrayElements(text), want) << text;
}

}  // namespace
}  // namespace skelda::sdk::client
