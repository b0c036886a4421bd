// The login form and its validation.
#include "cmd/skelda/login/login_view.hpp"

#include "store/config.hpp"
#include "cmd/skelda/run/validate.hpp"

namespace skelda::cmd::login {

namespace form = tui::form;

namespace {

bool Blank(const std::string& s) { return cmd::TrimSpace(s).empty(); }

Status CheckServer(const std::string& s) {
  if (Blank(s)) return Error("server cannot be empty or only spaces");
  return cmd::ValidateURL(store::FormatUrl(s));
}

Status CheckUsername(const std::string& s) {
  if (Blank(s)) return Error("username cannot be empty or only spaces");
  if (!cmd::ValidateUserName(s)) return Error("please enter correct username format");
  return Ok();
}

// The password of an existing account: the server judges it, so it must only be non-empty (the
// strength rule is for choosing a new one).
Status CheckPassword(const std::string& s) {
  if (s.empty()) return Error("password cannot be empty");
  return Ok();
}

// The first of server, user name and password that the command line left empty; the name of
// the credential when all three are given.
int FirstEmptyField(const LoginView& view) {
  if (view.server.empty()) return 0;
  if (view.username.empty()) return 1;
  if (view.password.empty()) return 2;
  return 3;
}

}  // namespace

std::string CredentialName(const LoginView& view) {
  if (!Blank(view.name)) return view.name;
  return store::DefaultCredentialName(view.username, view.server);
}

form::Form NewLoginForm(LoginView& view) {
  auto default_name = [&view] { return store::DefaultCredentialName(view.username, view.server); };
  return form::Form(form::Group(form::Input("Server")
                                    .Description("Server address, e.g. https://registry.example.com")
                                    .Value(&view.server)
                                    .Validate(CheckServer),
                                form::Input("User Name").Value(&view.username).Validate(CheckUsername),
                                form::Input("Password").Masked().Value(&view.password).Validate(CheckPassword),
                                form::Input("Name of Credential")
                                    .Description("Name of credential to be stored in the skelda config file.")
                                    .Value(&view.name)
                                    .PlaceholderFunc(default_name)
                                    .SuggestionFunc(default_name)))
      .NoTerminal("the login details", "pass the server address, --username and --password-stdin")
      .StartAt(FirstEmptyField(view));
}

Status CreateView(IOStreams& io, LoginView& view) {
  form::Form f = NewLoginForm(view);
  SKELDA_TRY(f.Run(io));
  view.name = CredentialName(view);
  return Ok();
}

}  // namespace skelda::cmd::login
