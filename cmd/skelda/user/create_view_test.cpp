// Tests of the user creation form's field checks.
#include <gtest/gtest.h>

#include "cmd/skelda/user/create_view.hpp"

namespace skelda::cmd {
namespace {

std::string Message(const Status& s) { return s.ok() ? "" : s.error().Text(); }

TEST(UserCreateForm, FieldChecksFirstFailingRuleWins) {
  struct Case {
    Status (*check)(const std::string&);
    std::string value;
    std::string want;  // empty: accepted
  };
  const Case cases[] = {
      {user::ValidateCreateUsername, "  ", "user name cannot be empty"},
      {user::ValidateCreateUsername, "a,b", "username cannot contain special characters"},
      {user::ValidateCreateUsername, "carol", ""},
      {user::ValidateCreateEmail, " ", "email cannot be empty or only spaces"},
      {user::ValidateCreateEmail, "carol@", "please enter correct email format"},
      {user::ValidateCreateEmail, "carol@x.io", ""},
      {user::ValidateCreateRealname, "", "real name cannot be empty"},
      {user::ValidateCreateRealname, "Carol", "please enter correct first and last name format, like `Orla Venn`"},
      {user::ValidateCreateRealname, "Carol King", ""},
      {user::ValidateCreatePassword, "   ", "password cannot be empty or only spaces"},
      {user::ValidateCreatePassword, "Carol12345", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Message(c.check(c.value)), c.want) << c.value;
  EXPECT_FALSE(user::ValidateCreatePassword("short").ok());
}

}  // namespace
}  // namespace skelda::cmd
