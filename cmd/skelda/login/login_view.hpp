// The login form: server, user name, password and the name the credential is stored under.
#pragma once

#include <string>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "tui/form.hpp"

namespace skelda::cmd::login {

// The values the login command works on. The password is plain text and lives in memory only.
struct LoginView {
  std::string server;
  std::string username;
  std::string password;
  std::string name;
  std::string config;  // not used
};

// The form over `view`, whose fields it edits in place (for tests: drive it with keys).
tui::form::Form NewLoginForm(LoginView& view);

// Shows the form on the terminal; afterwards a blank credential name is replaced by the default
// name of the entered user name and server. An abort returns the form's abort error.
Status CreateView(IOStreams& io, LoginView& view);

// The default credential name, or `name` when it is not blank.
std::string CredentialName(const LoginView& view);

}  // namespace skelda::cmd::login
