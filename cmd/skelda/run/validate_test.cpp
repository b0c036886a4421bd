// Tests of the form validation rules.
#include "cmd/skelda/run/validate.hpp"

#include <gtest/gtest.h>

#include <string>

namespace skelda::cmd {
namespace {

struct BoolCase {
  std::string in;
  bool want;
};

void ExpectAll(bool (*fn)(std::string_view), const std::vector<BoolCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(fn(c.in), c.want) << '"' << c.in << '"';
}

TEST(Validate, UserName) {
  ExpectAll(ValidateUserName, {
                                  {"alice", true},
                                  {"  alice  ", true},
                                  {"\u00a0alice\u3000", true},  // Unicode spaces are trimmed too
                                  {"alice smith", true},
                                  {"   ", false},
                                  {"", false},
                                  {std::string(255, 'a'), true},
                                  {std::string(256, 'a'), false},
                                  {" " + std::string(255, 'a') + " ", true},
                                  {"a,b", false},
                                  {"a$b", false},
                                  {"a\"b", false},
                                  {"a~b", false},
                                  {"a#b", false},
                                  {"a%b", false},
                                  {"ünï", true},
                              });
}

TEST(Validate, Email) {
  ExpectAll(ValidateEmail, {
                               {"a@b.cd", true},
                               {"first.last+tag@mail.example.com", true},
                               {"a@b.c", false},
                               {"a b@c.de", false},
                               {" a@b.cd", false},
                               {"a@b.cd ", false},
                               {"a@@b.cd", false},
                               {"@b.cd", false},
                               {"a@b.c1", false},
                           });
}

TEST(Validate, FirstAndLastName) {
  ExpectAll(ValidateFL, {
                            {"John Smith", true},
                            {"John\tSmith", true},
                            {"John\nSmith", true},
                            {"John  Smith", false},
                            {"Jean-Luc Picard", false},
                            {"Jos\u00e9 Smith", false},
                            {"John Quincy Adams", false},
                            {"John", false},
                            {std::string(20, 'a') + " " + std::string(20, 'b'), true},
                            {std::string(21, 'a') + " b", false},
                            {"John Smith\n", false},
                        });
}

TEST(Validate, Password) {
  const std::string kLength =
      "worong! the password length must be at least 8 characters and at most 256 characters";
  struct Case {
    std::string in;
    std::string error;  // empty when valid
  };
  const Case cases[] = {
      {"Abcdefg1", ""},
      {"  Abcdefg1  ", ""},
      {"Abcde1x", kLength},
      {"   Abc1xyz   ", kLength},  // 7 bytes after trimming
      {"abcdefgh1", "worong! the password doesn't have an upppercase letter"},
      {"ABCDEFGH1", "worong! the password doesn't have a lowercase letter"},
      {"Abcdefghi", "worong! the password doesn't have a digit number"},
      {"", "password cannot be empty or only spaces"},
      {" \t\n ", "password cannot be empty or only spaces"},
      {"Aa1" + std::string(253, 'x'), ""},
      {"Aa1" + std::string(254, 'x'), kLength},
  };
  for (const auto& c : cases) {
    auto st = ValidatePassword(c.in);
    if (c.error.empty())
      EXPECT_TRUE(st.ok()) << c.in;
    else
      EXPECT_EQ(st.ok() ? "" : st.error().Text(), c.error) << c.in;
  }
}

TEST(Validate, TagProjectAndRegistryNames) {
  ExpectAll(ValidateTagName, {
                                 {"v1.2-rc_3", true},
                                 {"_x", true},
                                 {".hidden", false},
                                 {"-x", false},
                                 {"", false},
                                 {"a b", false},
                                 {std::string(128, 'a'), true},
                                 {std::string(129, 'a'), false},
                             });
  ExpectAll(ValidateProjectName, {
                                     {"my-project.v2", true},
                                     {"0abc_d", true},
                                     {"MyProject", false},
                                     {"-abc", false},
                                     {"", false},
                                     {std::string(255, 'a'), true},
                                     {std::string(256, 'a'), false},
                                 });
  ExpectAll(ValidateRegistryName, {
                                      {"docker-hub.mirror_1", true},
                                      {std::string(64, 'r'), true},
                                      {std::string(65, 'r'), false},
                                      {".r", false},
                                  });
}

TEST(Validate, StorageLimit) {
  const std::string kInteger = "the storage limit only takes integer values";
  const std::string kRange = "the maximum value for the storage cannot exceed 1024 terabytes and -1 for no limit";
  struct Case {
    std::string in;
    std::string error;
  };
  const Case cases[] = {
      {"-1", ""},
      {"0", ""},
      {"1024", ""},
      {"+5", ""},
      {"-0", ""},
      {"1025", kRange},
      {"-2", kRange},
      {"9223372036854775807", kRange},
      {"-9223372036854775808", kRange},
      {"9223372036854775808", kInteger},  // out of the int64 range
      {"10GiB", kInteger},
      {"1.5", kInteger},
      {" 5", kInteger},
      {"5 ", kInteger},
      {"", kInteger},
      {"+", kInteger},
  };
  for (const auto& c : cases) {
    auto st = ValidateStorageLimit(c.in);
    if (c.error.empty())
      EXPECT_TRUE(st.ok()) << c.in;
    else
      EXPECT_EQ(st.ok() ? "" : st.error().Text(), c.error) << c.in;
  }
}

TEST(Validate, URL) {
  const std::string kHost = "URL must contain a valid host";
  const std::string kBadHost = "invalid host: must be a valid IP address or domain name";
  const std::string kLabels = std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + ".";
  struct Case {
    std::string in;
    std::string error;
  };
  const Case cases[] = {
      {"https://registry.example.com:8443/api", ""},
      {"http://demo.goskelda.io", ""},
      {"https://user:pw@example.com/x?y=1", ""},
      {"https://192.168.1.10", ""},
      {"https://[::1]:8443/path", ""},
      {"https://[2001:db8::1]", ""},
      {"HTTPS://Example.COM", ""},
      // Any host a URL may name: single labels, underscores, punycode, digits in the last label.
      {"http://localhost:8080", ""},
      {"http://registry:5000/v2", ""},
      {"https://my_host.example.com", ""},
      {"https://registry.xn--p1ai", ""},
      {"https://example.c0m", ""},
      {"https://example.com./", ""},
      {"https://a-1.b_2.c", ""},
      {"https://" + std::string(63, 'a') + ".io", ""},
      {"https://[fe80::1]:80", ""},
      {"https://" + kLabels + std::string(61, 'd'), ""},  // 253 bytes
      // What cannot be a host.
      {"https://" + std::string(64, 'a') + ".io", kBadHost},
      {"https://" + kLabels + std::string(62, 'd'), kBadHost},  // 254 bytes
      {"https://-bad.example.com", kBadHost},
      {"https://bad-.example.com", kBadHost},
      {"https://a..b", kBadHost},
      {"https://.example.com", kBadHost},
      {"https://example.com..", kBadHost},
      {"https://999.1.1.1", kBadHost},
      {"https://10.0.0", kBadHost},
      {"https://[registry]", kBadHost},
      {"https://::1", kBadHost},
      {"https://a%2541.com", kBadHost},
      {"https://ex\xc3\xa4mple.com", kBadHost},
      {"https://exa!mple.com", kBadHost},
      {"https://[]:80", kHost},
      {"https://", kHost},
      {"https:///path", kHost},
      {"/just/a/path", kHost},
      {"localhost:8080", kHost},  // "localhost" reads as a scheme with an opaque rest
      {"example.com", "invalid URL format: parse \"example.com\": invalid URI for request"},
      {"", "invalid URL format: parse \"\": empty url"},
      {"://x.com", "invalid URL format: parse \"://x.com\": missing protocol scheme"},
      {"https://exa mple.com",
       "invalid URL format: parse \"https://exa mple.com\": invalid character \" \" in host name"},
      {"https://example.com:80a",
       "invalid URL format: parse \"https://example.com:80a\": invalid port \":80a\" after host"},
      {"https://[::1", "invalid URL format: parse \"https://[::1\": missing ']' in host"},
      {"https://example.com/%zz", "invalid URL format: parse \"https://example.com/%zz\": invalid URL escape \"%zz\""},
      {"https://exa\nmple.com",
       "invalid URL format: parse \"https://exa\\nmple.com\": invalid control character in URL"},
  };
  for (const auto& c : cases) {
    auto st = ValidateURL(c.in);
    if (c.error.empty())
      EXPECT_TRUE(st.ok()) << c.in << ": " << (st.ok() ? "" : st.error().Text());
    else
      EXPECT_EQ(st.ok() ? "" : st.error().Text(), c.error) << c.in;
  }
}

TEST(Validate, Utf8) {
  ExpectAll(IsValidUtf8, {
                             {"", true},
                             {"team-a", true},
                             {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xb3", true},
                             {"\xff", false},
                             {"\xff\xfe bad", false},
                             {"a\xc3", false},              // cut short
                             {"\xc0\x80", false},           // overlong NUL
                             {"\xe0\x80\xaf", false},       // overlong "/"
                             {"\xed\xa0\x80", false},       // a surrogate
                             {"\xf4\x90\x80\x80", false},   // past U+10FFFF
                             {"ok\x80", false},             // a lone continuation byte
                         });
}

// The check over a parsed command line: every given text flag, inherited ones included, and every
// argument; the path flags and flags left unset are not looked at.
TEST(Validate, CommandLineTextIsUtf8) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> flags;
    std::vector<std::string> args;
    std::string error;  // empty: accepted
  } cases[] = {
      {{{"name", "caf\xc3\xa9"}, {"event-type", "A,B"}}, {"x"}, ""},
      {{{"config", "/tmp/\xff/config.yaml"}}, {}, ""},
      {{{"name", "ab\xff"}}, {}, "invalid value for -n, --name: not valid UTF-8 (at byte 3)"},
      {{{"event-type", "PUSH,\xfe"}}, {}, "invalid value for --event-type: not valid UTF-8 (at byte 1)"},
      {{{"context", "admin@\xc0\xaf"}}, {}, "invalid value for --context: not valid UTF-8 (at byte 7)"},
      {{}, {"ok", "x\xff"}, "invalid argument \"x\\xff\": not valid UTF-8"},
  };
  for (const auto& c : cases) {
    std::string config, context, name;
    std::vector<std::string> events;
    auto root = cli::NewCommand("skelda");
    root->PersistentStringFlag(&config, "config", 'c', "", "").PersistentStringFlag(&context, "context", 0, "", "");
    auto child = cli::NewCommand("create");
    child->StringFlag(&name, "name", 'n', "", "").StringSliceFlag(&events, "event-type", 0, {}, "");
    cli::Command& cmd = *child;
    root->Add(std::move(child));
    for (const auto& [flag, value] : c.flags) ASSERT_TRUE(cmd.FindFlag(flag)->Set(value));
    IOStreams io;
    cli::Invocation inv{cmd, c.args, io};
    Status st = CheckTextIsUtf8(inv);
    if (c.error.empty()) {
      EXPECT_TRUE(st) << st.error().Text();
    } else {
      ASSERT_FALSE(st) << c.error;
      EXPECT_EQ(st.error().Text(), c.error);
    }
  }
}

}  // namespace
}  // namespace skelda::cmd
