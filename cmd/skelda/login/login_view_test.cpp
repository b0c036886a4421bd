// The login form driven by keys: validation messages, masking and the default credential name.
#include <gtest/gtest.h>

#include "tui/keys.hpp"
#include "cmd/skelda/login/login_view.hpp"

namespace skelda::cmd::login {
namespace {

namespace term = tui::term;

void Type(tui::form::Form& f, std::string_view bytes) {
  for (const auto& k : term::ParseKeys(bytes, true).keys) f.HandleKey(k);
}

// The screen without its colour sequences.
std::string Plain(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
      i = s.find('m', i);
      if (i == std::string::npos) break;
      continue;
    }
    out += s[i];
  }
  return out;
}

TEST(LoginForm, FieldValidationMessages) {
  struct Case {
    std::string server, user, password;
    int stuck_at;  // the field the form stays on
    const char* message;
  } cases[] = {
      {"   ", "", "", 0, "server cannot be empty or only spaces"},
      {"registry..local", "", "", 0, "invalid host: must be a valid IP address or domain name"},
      {"https://", "", "", 0, "URL must contain a valid host"},
      {"127.0.0.1:8080", " ", "", 1, "username cannot be empty or only spaces"},
      {"r.example.com", "a,b", "", 1, "please enter correct username format"},
      {"r.example.com", "admin", "", 2, "password cannot be empty"},
  };
  for (const auto& c : cases) {
    LoginView view;
    auto f = NewLoginForm(view);
    f.Start();
    Type(f, c.server + "\r" + c.user + "\r" + c.password + "\r");
    EXPECT_FALSE(f.Done()) << c.message;
    EXPECT_EQ(f.CurrentField(), c.stuck_at) << c.message;
    EXPECT_NE(f.View().find(c.message), std::string::npos) << c.message << "\n" << f.View();
  }
}

// The password of an existing account is the server's to judge: any non-empty one passes,
// weak or blank-looking ones too.
TEST(LoginForm, AnyNonEmptyPasswordPasses) {
  for (const char* password : {"simplepass", "short", "  ", "nouppercase1"}) {
    LoginView view;
    auto f = NewLoginForm(view);
    f.Start();
    Type(f, std::string("r.example.com\radmin\r") + password + "\r");
    EXPECT_EQ(f.CurrentField(), 3) << password << "\n" << f.View();
    EXPECT_EQ(view.password, password);
  }
}

// Focus starts on the first field the command line left empty.
TEST(LoginForm, StartsOnTheFirstEmptyField) {
  struct Case {
    LoginView view;
    int start;
  } cases[] = {
      {{}, 0},
      {{.server = "r.example.com"}, 1},
      {{.server = "r.example.com", .username = "admin"}, 2},
      {{.username = "admin"}, 0},
      {{.server = "r.example.com", .password = "pw"}, 1},
  };
  for (auto& c : cases) {
    auto f = NewLoginForm(c.view);
    f.Start();
    EXPECT_EQ(f.CurrentField(), c.start) << c.view.server << "/" << c.view.username;
  }
}

TEST(LoginForm, BlankNameBecomesDefaultAndPasswordIsMasked) {
  LoginView view;
  view.server = "https://r.example.com:8443";  // pre-filled from the command line
  auto f = NewLoginForm(view);
  f.Start();
  Type(f, "admin\rSecret123\r");
  ASSERT_EQ(f.CurrentField(), 3);
  const std::string screen = Plain(f.View());
  EXPECT_EQ(screen.find("Secret123"), std::string::npos);
  EXPECT_NE(screen.find("*********"), std::string::npos);
  // The placeholder follows what was typed above it.
  EXPECT_NE(screen.find("admin@https-r-example-com-8443"), std::string::npos) << screen;
  Type(f, "  \r");  // blanks only
  ASSERT_TRUE(f.Done());
  EXPECT_FALSE(f.Aborted());
  EXPECT_EQ(view.password, "Secret123");
  EXPECT_EQ(CredentialName(view), "admin@https-r-example-com-8443");
}

TEST(LoginForm, SuggestionAcceptedWithTabAndTypedNameKept) {
  LoginView view;
  auto f = NewLoginForm(view);
  f.Start();
  Type(f, "127.0.0.1:9000\rdev\rDev12345\r\t");
  EXPECT_EQ(view.name, "dev@127-0-0-1-9000");
  LoginView typed{.server = "s.example.com", .username = "u", .password = "p", .name = " mine ", .config = ""};
  EXPECT_EQ(CredentialName(typed), " mine ");  // used exactly as typed
}

TEST(LoginForm, EscAborts) {
  LoginView view;
  auto f = NewLoginForm(view);
  f.Start();
  Type(f, "\x1b");
  EXPECT_TRUE(f.Aborted());
}

}  // namespace
}  // namespace skelda::cmd::login
