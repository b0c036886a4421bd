#include "sdk/v2.0/client/trace.hpp"

#include <gtest/gtest.h>

namespace skelda::sdk::client {
namespace {

TEST(RedactJson, SecretFieldsAnywhereKeepTheRestByteForByte) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {R"({"username":"admin","password":"Skelda12345"})", R"({"username":"admin","password":"[redacted]"})"},
      {R"({ "OldPassword" : "a", "new_password":"b" })",
       R"({ "OldPassword" : "[redacted]", "new_password":"[redacted]" })"},
      // Nested values, numbers and whole objects under a secret name.
      {R"([{"auth":{"access_token":123,"x":1}}])", R"([{"auth":{"access_token":"[redacted]","x":1}}])"},
      {R"({"client_secret":{"k":"v","l":[1,"}"]},"n":2})", R"({"client_secret":"[redacted]","n":2})"},
      // A key written with escapes is still a password.
      {R"({"pass\u0077ord":"x"})", R"({"pass\u0077ord":"[redacted]"})"},
      // A value that merely mentions a secret is no field of that name.
      {R"({"name":"password","token_count":"x"})", R"({"name":"password","token_count":"[redacted]"})"},
      // Cut short in the middle of a secret's value.
      {R"({"password":"Skel)", R"({"password":"[redacted]")"},
      {"not json at all", "not json at all"},
  };
  for (const auto& c : cases) EXPECT_EQ(RedactJson(c.in), c.out) << c.in;
}

TEST(RedactUrl, UserInformationAndSecretParameters) {
  EXPECT_EQ(RedactUrl("http://u:p@h:8080/a?x=1&token=abc&access%5Ftoken=z#f"),
            "http://[redacted]@h:8080/a?x=1&token=[redacted]&access%5Ftoken=[redacted]#f");
  EXPECT_EQ(RedactUrl("https://h/api/v2.0/users?page=1"), "https://h/api/v2.0/users?page=1");
  EXPECT_EQ(RedactUrl("/relative?password=x"), "/relative?password=[redacted]");
}

TEST(SecretHeader, Names) {
  for (const char* name :
       {"Authorization", "proxy-authorization", "Cookie", "Set-Cookie", "X-Registry-Token", "X-Api-Key", "X-Secret"})
    EXPECT_TRUE(SecretHeader(name)) << name;
  for (const char* name : {"Accept", "Location", "Content-Type", "WWW-Authenticate"})
    EXPECT_FALSE(SecretHeader(name)) << name;
}

TEST(TraceText, RequestAnswerAndFailure) {
  std::vector<std::string> headers = {"Accept: application/json", "Authorization: Basic YWRtaW46U2VjcmV0",
                                      "Content-Type: application/json"};
  std::optional<std::string> body = R"({"password":"Secret"})";
  HttpResponse res;
  res.status = 302;
  res.headers = {{"Location", "https://u:pw@other/x?token=t"}, {"Set-Cookie", "sid=abc"}};
  res.body = "\x1b[2J" + std::string(5000, 'a');
  std::string text =
      TraceText({"POST", "http://h/api/v2.0/users", headers, body, &res, "", std::chrono::microseconds(2500)});
  EXPECT_NE(text.find("> POST http://h/api/v2.0/users\n"), std::string::npos) << text;
  EXPECT_NE(text.find("> Authorization: [redacted]\n"), std::string::npos);
  EXPECT_NE(text.find(R"(> {"password":"[redacted]"})"), std::string::npos);
  EXPECT_NE(text.find("< 302 Found in 2.5 ms\n"), std::string::npos);
  EXPECT_NE(text.find("< Location: https://[redacted]@other/x?token=[redacted]\n"), std::string::npos);
  EXPECT_NE(text.find("< Set-Cookie: [redacted]\n"), std::string::npos);
  EXPECT_NE(text.find("(908 more bytes)"), std::string::npos);
  for (const char* secret : {"YWRtaW46U2VjcmV0", "Secret\"", "sid=abc", "pw@", "=t"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;

  EXPECT_NE(text.find("< \\x1b[2Jaaa"), std::string::npos);
  EXPECT_EQ(text.find('\x1b'), std::string::npos);

  std::optional<std::string> none;
  std::vector<std::string> no_headers;
  std::string failed = TraceText(
      {"GET", "http://h/x", no_headers, none, nullptr, "connection refused", std::chrono::microseconds(1000)});
  EXPECT_NE(failed.find("< failed after 1.0 ms: connection refused"), std::string::npos) << failed;
}

}  // namespace
}  // namespace skelda::sdk::client
