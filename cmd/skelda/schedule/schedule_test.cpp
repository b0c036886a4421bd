// `schedule list` run in-process against the development server's demo jobs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "cmd/skelda/run/testing/demo_server.hpp"
#include "cmd/skelda/schedule/schedule.hpp"

namespace skelda::cmd {
namespace {

class ScheduleTest : public testing::DemoServerTest {
 protected:
  Status List(std::string format, schedule::ListOptions opts = {}) {
    out_.str("");
    IOStreams io{&in_, &out_, &err_};
    auto client = LazyClient::Of(api_);
    CommandEnv ctx{io, std::move(format), client, config_, secrets_};
    return schedule::RunListSchedule(ctx, opts);
  }

  std::istringstream in_;
  std::ostringstream out_, err_;
};

TEST_F(ScheduleTest, ListsOnePageAsJsonOrTable) {
  ASSERT_TRUE(List("json").ok());
  // The whole answer: the page and the paging headers.
  auto listed = nlohmann::json::parse(out_.str());
  EXPECT_EQ(listed["XTotalCount"], 3) << out_.str();
  const auto& tasks = listed["Payload"];
  ASSERT_EQ(tasks.size(), 3u) << out_.str();
  EXPECT_EQ(tasks[0]["vendor_type"], "GARBAGE_COLLECTION");
  EXPECT_EQ(tasks[0]["cron"], "0 0 0 * * 0");

  schedule::ListOptions second;
  second.flags.page = 2;
  second.flags.page_size = 2;
  ASSERT_TRUE(List("", second).ok());
  EXPECT_NE(out_.str().find("Vendor Type"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("EXECUTION_SWEEP"), std::string::npos) << out_.str();
  EXPECT_EQ(out_.str().find("SCAN_ALL"), std::string::npos) << out_.str();
  EXPECT_EQ(Requests().back(), (std::pair<std::string, std::string>{"GET", "/api/v2.0/schedules"}));
}

TEST_F(ScheduleTest, RefusesAPageSizeAboveOneHundredBeforeAnyRequest) {
  schedule::ListOptions opts;
  opts.flags.page_size = 101;
  auto refused = List("", opts);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().Text(), "page size should be less than or equal to 100");
  EXPECT_TRUE(Requests().empty());
}

}  // namespace
}  // namespace skelda::cmd
