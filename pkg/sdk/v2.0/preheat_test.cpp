// Tests of the preheat instance builder: what a create body carries.
#include "sdk/v2.0/preheat.hpp"
#include "sdk/v2.0/models/codec.hpp"

#include <gtest/gtest.h>

namespace skelda::sdk::models {

// Distinct values catch a swapped argument; the three booleans are told apart one at a time.
TEST(PreheatBuilders, NewInstanceCarriesEachValueInItsKey) {
  EXPECT_EQ(Encode(NewInstance("p2p", "dragonfly", "https://d", "desc", "BASIC",
                               std::map<std::string, std::string>{{"username", "u"}}, true, false, false))
                .dump(),
            R"({"auth_info":{"username":"u"},"auth_mode":"BASIC","default":false,"description":"desc",)"
            R"("enabled":true,"endpoint":"https://d","insecure":false,"name":"p2p","vendor":"dragonfly"})");
  const auto insecure = NewInstance("i", "kraken", "e", "", "", std::nullopt, false, true, false);
  EXPECT_TRUE(insecure.Insecure);
  EXPECT_FALSE(insecure.Enabled || insecure.Default);
  const auto is_default = NewInstance("i", "kraken", "e", "", "", std::nullopt, false, false, true);
  EXPECT_TRUE(is_default.Default);
  EXPECT_FALSE(is_default.Enabled || is_default.Insecure);
  // No auth_info given: no key, and nothing filled in.
  EXPECT_EQ(Encode(is_default).dump(),
            R"({"default":true,"enabled":false,"endpoint":"e","insecure":false,"name":"i","vendor":"kraken"})");
}

}  // namespace skelda::sdk::models
