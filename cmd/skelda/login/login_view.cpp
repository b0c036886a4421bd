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

}  // namespace

std::string CredentialName(const LoginView& view) {
  if (!Blank(view.Name)) return view.Name;
  return store::DefaultCredentialName(view.Username, view.Server);
}

form::Form NewLoginForm(LoginView& view) {
  auto default_name = [&view] { return store::DefaultCredentialName(view.Username, view.Server); };
  return form::Form(form::Group(
                        form::Input("Server")
                            .Description("Server address, e.g. https://registry.example.com")
                            .Value(&view.Server)
                            .Validate(CheckServer),
                        form::Input("User Name").Value(&view.Username).Validate(CheckUsername),
                        form::Input("Password").Masked().Value(&view.Password).Validate([](const std::string& s) {
                          return cmd::ValidatePassword(s);
                        }),
                        form::Input("Name of Credential")
                            .Description("Name of credential to be stored in the skelda config file.")
                            .Value(&view.Name)
                            .PlaceholderFunc(default_name)
                            .SuggestionFunc(default_name)))
      .NoTerminal("the login details", "pass the server address, --username and --password-stdin");
}

Status CreateView(IOStreams& io, LoginView& view) {
  form::Form f = NewLoginForm(view);
  SKELDA_TRY(f.Run(io));
  view.Name = CredentialName(view);
  return Ok();
}

}  // namespace skelda::cmd::login
