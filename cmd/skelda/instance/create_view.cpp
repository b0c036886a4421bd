// The preheat instance create form.
#include "cmd/skelda/instance/create_view.hpp"

#include "cmd/skelda/run/validate.hpp"
#include "tui/form.hpp"

namespace skelda::cmd::instance {

namespace form = tui::form;

// Collects the values of a new preheat instance in a form and writes them into a CreateView. Most
// fields are bound to the view directly, while the credentials and the certificate choice go
// through locals that are copied over once the form has succeeded. The authentication mode decides
// which credential page appears: username and password for BASIC, a token for OAUTH, none for
// NONE.
Status ValidateInstanceName(const std::string& text) {
  if (text.empty()) return Error("name cannot be empty");
  return Ok();
}

// Blank text is tested first, so it gets its own message instead of the general format error.
Status ValidateInstanceUsername(const std::string& text) {
  if (cmd::TrimSpace(text).empty()) return Error("username cannot be empty or only spaces");
  if (!cmd::ValidateUserName(text)) return Error("please enter correct username format");
  return Ok();
}

// The password of the provider's own account: not held to the strength rule of new user passwords.
Status ValidateInstancePassword(const std::string& text) { return cmd::ValidateGivenPassword(text); }

Status ValidateInstanceToken(const std::string& text) {
  if (text.empty()) return Error("token cannot be empty");
  return Ok();
}

Status CreateInstanceView(IOStreams& io, CreateView& view) {
  std::string username, password, token;
  bool verify_cert = !view.insecure;
  auto url = [](const std::string& text) { return cmd::ValidateURL(text); };
  SKELDA_TRY(
      form::Form(form::Group(form::Select<std::string>("Provider")
                                 .Options({{"Dragonfly", "dragonfly"}, {"Kraken", "kraken"}})
                                 .Value(&view.vendor),
                             form::Input("Name").Value(&view.name).Validate(ValidateInstanceName),
                             form::Input("Description").Value(&view.description)),
                 form::Group(form::Input("Endpoint").Value(&view.endpoint).Validate(url),
                             form::Confirm("Enable").Affirmative("yes").Negative("no").Value(&view.enabled),
                             form::Confirm("Verify Cert").Affirmative("yes").Negative("no").Value(&verify_cert)),
                 form::Group(form::Select<std::string>("Auth Mode")
                                 .Options({{"None", "NONE"}, {"Basic", "BASIC"}, {"OAuth", "OAUTH"}})
                                 .Value(&view.auth_mode)),
                 form::Group(form::Input("Username").Value(&username).Validate(ValidateInstanceUsername),
                             form::Input("Password").Masked().Value(&password).Validate(ValidateInstancePassword))
                     .WithHideFunc([&view] { return view.auth_mode != "BASIC"; }),
                 form::Group(form::Input("Token").Masked().Value(&token).Validate(ValidateInstanceToken))
                     .WithHideFunc([&view] { return view.auth_mode != "OAUTH"; }))
          .NoTerminal("the new instance's values", "pass --name, --provider and --url")
          .Run(io));
  view.insecure = !verify_cert;
  view.auth_info = std::map<std::string, std::string>{{"username", username}, {"password", password}, {"token", token}};
  return Ok();
}

}  // namespace skelda::cmd::instance
