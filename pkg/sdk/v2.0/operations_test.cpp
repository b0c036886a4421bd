// Tests over every declared operation (listed from the headers at build time): what the request
// of each says about the project its path names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "sdk/v2.0/all_operations.inc"
#include "sdk/v2.0/client/client_set.hpp"
#include "sdk/v2.0/client/testing/test_server.hpp"

namespace skelda::sdk::client {
namespace {

// Every placeholder of the path filled with `value`.
Params Filled(const Operation& op, const std::string& value) {
  Params p;
  std::string_view path = op.path;
  for (size_t open = path.find('{'); open != std::string_view::npos; open = path.find('{', open + 1))
    p.Path(std::string(path.substr(open + 1, path.find('}', open) - open - 1)), value);
  return p;
}

size_t HeaderCount(const testing::Seen& seen, const std::string& name) { return seen.headers.count(name); }

class Operations : public ::testing::Test {
 protected:
  void SetUp() override {
    auto set = NewClient({server_.Url(), "admin", "secret", {}});
    ASSERT_TRUE(set);
    api_ = *set;
  }
  testing::Seen Sent(const Operation& op, const Params& params) {
    (void)api_->Submit(op, params);
    return server_.Last();
  }

  testing::TestServer server_{[](const httplib::Request&, httplib::Response& res) { res.status = 200; }};
  std::shared_ptr<const SkeldaAPI> api_;
};

TEST_F(Operations, TheListCoversTheProjectScopedOnes) {
  size_t named = 0;
  for (const Operation* op : kAllOperations) named += op->NamesProject();
  EXPECT_GE(std::size(kAllOperations), 60u);
  EXPECT_GE(named, 20u);
  for (const Operation* want : {&kListImmuRules, &kDeleteImmuRule, &kCreateWebhookPolicyOfProject,
                                &kUpdateWebhookPolicyOfProject, &kDeleteWebhookPolicyOfProject})
    EXPECT_NE(std::find(std::begin(kAllOperations), std::end(kAllOperations), want), std::end(kAllOperations))
        << want->id;
}

// A project named "1" must not be taken for the project with ID 1: every path that names a project
// says it holds a name, and a call that passes an ID says so once, in its own words.
TEST_F(Operations, APathThatNamesAProjectSaysItIsAName) {
  for (const Operation* op : kAllOperations) {
    SCOPED_TRACE(std::string(op->id) + " " + std::string(op->path));
    const bool names_project = std::string_view(op->path).find("{project_name") != std::string_view::npos;
    EXPECT_EQ(op->NamesProject(), names_project);
    auto seen = Sent(*op, Filled(*op, "1"));
    EXPECT_EQ(seen.method, op->method);
    if (names_project) {
      EXPECT_EQ(HeaderCount(seen, "X-Is-Resource-Name"), 1u);
      EXPECT_EQ(seen.Header("X-Is-Resource-Name"), "true");
      auto by_id = Sent(*op, Filled(*op, "1").HeaderBool("x-is-resource-name", false));
      EXPECT_EQ(HeaderCount(by_id, "X-Is-Resource-Name"), 1u);
      EXPECT_EQ(by_id.Header("X-Is-Resource-Name"), "false");
    } else {
      EXPECT_FALSE(seen.HasHeader("X-Is-Resource-Name"));
    }
  }
}

// A body text that is not UTF-8 would reach the server changed (U+FFFD): the call fails instead,
// and sends nothing.
TEST_F(Operations, ABodyThatIsNotUtf8IsNotSent) {
  models::Label label;
  label.Name = "\xff\xfe bad";
  auto refused = CreateLabel(*api_, label);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Text(), "invalid CreateLabel request: a text in it is not valid UTF-8");
  EXPECT_TRUE(server_.Requests().empty());

  label.Name = "caf\xc3\xa9 \xf0\x9f\x90\xb3";
  (void)CreateLabel(*api_, label);
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_NE(server_.Last().body.find("\"name\":\"caf\xc3\xa9 \xf0\x9f\x90\xb3\""), std::string::npos);
}

}  // namespace
}  // namespace skelda::sdk::client
