// Tests of the scanner forms' checks and credentials, and of the metadata text.
#include <gtest/gtest.h>

#include "cmd/skelda/scanner/create_view.hpp"
#include "cmd/skelda/scanner/metadata_view.hpp"

namespace skelda::cmd {
namespace {

std::string Message(const Status& s) { return s.ok() ? "" : s.error().Text(); }

TEST(ScannerForms, CredentialOfEachApproach) {
  EXPECT_EQ(scanner::BuildCredential("Basic", "u", "p", "ignored"), "u:p");
  EXPECT_EQ(scanner::BuildCredential("Bearer", "", "", "t"), "Bearer: t");
  EXPECT_EQ(scanner::BuildCredential("X-ScannerAdapter-API-Key", "", "", "k"), "APIKey: k");
  EXPECT_EQ(scanner::BuildCredential("None", "", "", "as-is"), "as-is");
  EXPECT_EQ(Message(scanner::ValidateNotEmpty("")), "input cannot be empty");
  EXPECT_EQ(Message(scanner::ValidateNotEmpty(" ")), "");
  EXPECT_EQ(Message(scanner::ValidateScannerURL("  ")), "server cannot be empty or only spaces");
  EXPECT_EQ(Message(scanner::ValidateScannerURL("adapter.example.com:8080")), "");
}

TEST(ScannerMetadata, ShorterMimeListLeavesItsCellsEmpty) {
  sdk::models::ScannerAdapterMetadata m;
  m.ScannerInfo = {.Name = "Trivy", .Vendor = "Aqua", .Version = "1"};
  m.Capabilities = {{.ConsumesMimeTypes = {"in/a", "in/b"}, .ProducesMimeTypes = {"out/x"}}};
  m.Properties = {{"k", "v"}};
  const std::string text = scanner::ScannerMetadataText(m);
  EXPECT_EQ(text.find("[Scanner Info]\n"), 0u);
  ASSERT_NE(text.find("Capability #1 - Consumes"), std::string::npos);
  // The second row holds the second consumed type and an empty produced cell.
  auto second = text.find("in/b");
  ASSERT_NE(second, std::string::npos);
  const std::string row = text.substr(second, text.find('\n', second) - second);
  EXPECT_EQ(row.find("out/"), std::string::npos) << row;
  EXPECT_LT(text.find("[Capabilities]"), text.find("[Properties]"));
}

}  // namespace
}  // namespace skelda::cmd
