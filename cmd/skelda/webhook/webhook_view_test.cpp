// Tests of the webhook table cells, form checks and event types.
#include <gtest/gtest.h>

#include "cmd/skelda/webhook/webhook.hpp"

namespace skelda::cmd {
namespace {

std::string Message(const Status& s) { return s.ok() ? "" : s.error().Text(); }

TEST(WebhookViews, TableCellsAndChecks) {
  sdk::models::WebhookPolicy with_target;
  with_target.ID = 5;
  with_target.Name = "w";
  with_target.Enabled = true;
  with_target.Targets = {{.Address = "https://h", .Type = "slack"}};
  sdk::models::WebhookPolicy bare;
  bare.Name = "bare";
  auto rows = webhook::ListWebhookRows({with_target, bare});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "5");
  EXPECT_EQ(rows[0][2], "True");
  EXPECT_EQ(rows[0][3], "https://h");
  EXPECT_EQ(rows[0][5], "--");  // no payload format
  EXPECT_EQ(rows[1][2], "False");
  EXPECT_EQ(rows[1][3], "");
  EXPECT_EQ(Message(webhook::EmptyStringValidator("Webhook Name")("")), "Webhook Name cannot be empty");
  ASSERT_EQ(webhook::EventTypes().size(), 10u);
  EXPECT_EQ(webhook::EventTypes()[7].second, "SCANNING_COMPLETED");
}

}  // namespace
}  // namespace skelda::cmd
