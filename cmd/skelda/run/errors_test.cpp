// Tests of ParseSkeldaErrorMsg on errors from real answers.
#include "cmd/skelda/run/errors.hpp"

#include <gtest/gtest.h>

#include "sdk/v2.0/client/client_set.hpp"
#include "sdk/v2.0/client/testing/test_server.hpp"
#include "sdk/v2.0/user.hpp"

namespace skelda::cmd {
namespace {

using sdk::client::testing::TestServer;

Error ErrorFor(int status, const std::string& body) {
  TestServer server([=](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content(body, "application/json");
  });
  auto set = sdk::client::NewClient({server.Url(), "u", "p", sdk::client::TransportOptions{}});
  auto r = sdk::client::GetCurrentUserInfo(**set);
  EXPECT_FALSE(r);
  return r ? Error("unexpected success") : r.error();
}

TEST(ParseSkeldaError, FromAnswers) {
  const std::string undeclared =
      "response status code does not match any response statuses defined for this endpoint in the swagger spec";
  // Of two entries the first one's message is taken, and an empty list falls back to the error's
  // text. An entry without a message gives an empty string, because the list itself is not empty.
  // Status 418 is not declared for this call, so "teapot" is not returned.
  struct Case {
    int status;
    std::string body;
    std::string msg;
  } cases[] = {
      {401, R"({"errors":[{"code":"UNAUTHORIZED","message":"invalid credentials"},{"message":"second"}]})",
       "invalid credentials"},
      {401, R"({"errors":[]})", "[GET /users/current][401] getCurrentUserInfoUnauthorized  {Errors:[]}"},
      {500, R"({"errors":[{"code":"X"}]})", ""},  // the first element has no message
      {418, R"({"errors":[{"message":"teapot"}]})", undeclared + " (status 418): {}"},
  };
  for (const auto& c : cases) {
    Error err = ErrorFor(c.status, c.body);
    EXPECT_EQ(ParseSkeldaErrorMsg(err), c.msg) << c.body;
  }
}

TEST(ParseSkeldaError, OtherErrors) {
  EXPECT_EQ(ParseSkeldaErrorMsg(Ok()), "");
  Error transport("Get \"http://127.0.0.1:1/api/v2.0/users/current\": Couldn't connect to server");
  EXPECT_EQ(ParseSkeldaErrorMsg(transport), transport.Text());
  // A wrap has a text of its own, which is what the reader returns.
  Error api = ErrorFor(401, R"({"errors":[{"message":"bad"}]})");
  Error wrapped = Error::Wrap("login failed", api);
  // The wrap shares its API detail with its cause, so OwnDetail ignores that detail and "bad" is
  // not returned in place of the wrap's text.
  EXPECT_EQ(ParseSkeldaErrorMsg(wrapped), wrapped.Text());
  // A payload of another shape gives the text.
  Error odd = Error::Api("[GET /x][404] xNotFound  odd", {404, "", R"({"errors":"none"})"});
  EXPECT_EQ(ParseSkeldaErrorMsg(odd), odd.Text());
}

// The wraps a body hands to SKELDA_ASSIGN_OR_RETURN: the server's message after the words, the
// status kept; or the failure unchanged, once logged.
TEST(ServerWords, WrapsTheServerMessageAndKeepsTheStatus) {
  auto fetch = []() -> Result<int> { return ErrorFor(401, R"({"errors":[{"message":"no such project"}]})"); };
  auto body = [&]() -> Status {
    SKELDA_ASSIGN_OR_RETURN(int n, fetch(), ServerWords{"failed to get project"});
    (void)n;
    return Ok();
  };
  Status st = body();
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().Text(), "failed to get project: no such project");
  EXPECT_EQ(st.error().Status(), 401);
  EXPECT_TRUE(st.error().Is(ErrorKind::kHttp));

  const Error refused = ErrorFor(401, R"({"errors":[{"message":"denied"}]})");
  const ServerWordsIfPicked picked{true, "failed to get project name"};
  const ServerWordsIfPicked given{false, "failed to get project name"};
  EXPECT_EQ(picked(refused).Text(), "failed to get project name: denied");
  EXPECT_EQ(given(refused).Text(), refused.Text());

  Error plain("broken pipe");
  EXPECT_EQ(LoggedAs{"failed to ping the server"}(plain).Text(), "broken pipe");
}

}  // namespace
}  // namespace skelda::cmd
