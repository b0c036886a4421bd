// Tests of the scanner registration builder: what a create or update body carries.
#include "sdk/v2.0/scanner.hpp"
#include "sdk/v2.0/models/codec.hpp"

#include <gtest/gtest.h>

namespace skelda::sdk::models {

// Distinct values catch a swapped argument; the three booleans are told apart one at a time.
TEST(ScannerBuilders, RegistrationCarriesEachValueInItsKey) {
  EXPECT_EQ(Encode(ScannerRegistrationOf("trivy", "http://t", "d", "Bearer", "tok", true, false, false)).dump(),
            R"({"access_credential":"tok","auth":"Bearer","description":"d","disabled":false,"name":"trivy",)"
            R"("skip_certVerify":true,"url":"http://t","use_internal_addr":false})");
  const auto use_internal = ScannerRegistrationOf("s", "u", "", "", "", false, true, false);
  EXPECT_TRUE(use_internal.UseInternalAddr);
  EXPECT_FALSE(use_internal.SkipCertVerify || use_internal.Disabled);
  const auto disabled = ScannerRegistrationOf("s", "u", "", "", "", false, false, true);
  EXPECT_TRUE(disabled.Disabled);
  EXPECT_FALSE(disabled.SkipCertVerify || disabled.UseInternalAddr);
  // Empty texts are left out; nothing is filled in.
  EXPECT_EQ(Encode(disabled).dump(),
            R"({"disabled":true,"name":"s","skip_certVerify":false,"url":"u","use_internal_addr":false})");
}

}  // namespace skelda::sdk::models
