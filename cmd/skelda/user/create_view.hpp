// The user create form: user name, email, first and last name, password, comment.
#pragma once

#include <string>

#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::cmd::user {

struct CreateView {
  std::string username;
  std::string email;
  std::string realname;
  std::string comment;
  std::string password;
};

// The field checks of the form.
Status ValidateCreateUsername(const std::string& text);
Status ValidateCreateEmail(const std::string& text);
Status ValidateCreateRealname(const std::string& text);
Status ValidateCreatePassword(const std::string& text);

// Runs the form on `view` (its values are the initial ones). Returns the form's abort or
// terminal error.
Status CreateUserView(IOStreams& io, CreateView& view);

}  // namespace skelda::cmd::user
