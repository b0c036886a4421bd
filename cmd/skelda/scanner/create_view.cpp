// The scanner create and update forms.
#include "cmd/skelda/scanner/create_view.hpp"

#include "store/config.hpp"
#include "cmd/skelda/run/validate.hpp"
#include "tui/form.hpp"

namespace skelda::cmd::scanner {

namespace form = tui::form;

namespace {

constexpr char kNoTerminalPass[] = "pass --name, --auth and --url";

std::vector<form::Option<std::string>> AuthOptions() {
  return {{"None", "None"}, {"Basic", "Basic"}, {"Bearer", "Bearer"}, {"API-Key", "X-ScannerAdapter-API-Key"}};
}

std::vector<form::Option<bool>> NoYes() { return {{"No", false}, {"Yes", true}}; }

Status ValidateBasicUsername(const std::string& text) {
  if (!cmd::ValidateUserName(text)) return Error("please enter correct username format");
  return Ok();
}

// The scanner adapter's own password: not held to the strength rule of new user passwords.
Status ValidateBasicPassword(const std::string& text) { return cmd::ValidateGivenPassword(text); }

bool IsToken(const std::string& auth) { return auth == "Bearer" || auth == "X-ScannerAdapter-API-Key"; }

// The credential page of either form: user name and password for Basic, one token otherwise.
form::Group CredentialGroup(CreateView& view, std::string& username, std::string& password) {
  form::Group basic(form::Input("Username").Value(&username).Validate(ValidateBasicUsername),
                    form::Input("Password").Masked().Value(&password).Validate(ValidateBasicPassword));
  return basic.WithHideFunc([&view] { return view.auth != "Basic"; });
}

form::Group TokenGroup(CreateView& view) {
  return form::Group(form::Input("Token / API Key").Value(&view.access_credential).Validate(ValidateNotEmpty))
      .WithHideFunc([&view] { return !IsToken(view.auth); });
}

void Finish(CreateView& view, const std::string& username, const std::string& password) {
  view.access_credential = BuildCredential(view.auth, username, password, view.access_credential);
  view.url = store::FormatUrl(view.url);
}

}  // namespace

Status ValidateNotEmpty(const std::string& text) {
  if (text.empty()) return Error("input cannot be empty");
  return Ok();
}

Status ValidateScannerURL(const std::string& text) {
  if (cmd::TrimSpace(text).empty()) return Error("server cannot be empty or only spaces");
  return cmd::ValidateURL(store::FormatUrl(text));
}

std::string BuildCredential(const std::string& auth, const std::string& username, const std::string& password,
                            const std::string& token) {
  if (auth == "Basic") return username + ":" + password;
  if (auth == "Bearer") return "Bearer: " + token;
  if (auth == "X-ScannerAdapter-API-Key") return "APIKey: " + token;
  return token;
}

Status CreateScannerView(IOStreams& io, CreateView& view) {
  std::string username, password;
  // A token prefilled from --credential is what the user then edits; the Basic inputs start empty.
  SKELDA_TRY(
      form::Form(
          form::Group(form::Input("Name").Value(&view.name).Validate(ValidateNotEmpty),
                      form::Input("Description").Value(&view.description),
                      form::Select<std::string>("Authentication Approach").Options(AuthOptions()).Value(&view.auth)),
          CredentialGroup(view, username, password), TokenGroup(view),
          form::Group(form::Input("URL").Value(&view.url).Validate(ValidateScannerURL),
                      form::Select<bool>("Disable ?").Options(NoYes()).Value(&view.disabled),
                      form::Select<bool>("Skip Certificate Verification ?")
                          .Description("Skip TLS check (use for self-signed certs).")
                          .Options(NoYes())
                          .Value(&view.skip_cert_verify),
                      form::Select<bool>("Use Internal Registry Address ?")
                          .Description("Use internal Skelda address (for in-cluster scanners).")
                          .Options(NoYes())
                          .Value(&view.use_internal_addr)))
          .NoTerminal("the new scanner's values", kNoTerminalPass)
          .Run(io));
  Finish(view, username, password);
  return Ok();
}

Status UpdateScannerView(IOStreams& io, CreateView& view) {
  std::string username, password;
  SKELDA_TRY(
      form::Form(
          form::Group(form::Input("Name").Value(&view.name).Validate(ValidateNotEmpty),
                      form::Input("Description").Value(&view.description),
                      form::Select<std::string>("Authentication Approach").Options(AuthOptions()).Value(&view.auth)),
          CredentialGroup(view, username, password), TokenGroup(view),
          form::Group(
              form::Input("Scanner Adapter URL").Value(&view.url).Validate(ValidateNotEmpty),
              form::Select<bool>("Disable ?").Options(NoYes()).Value(&view.disabled),
              form::Select<bool>("Skip Certificate Verification ?").Options(NoYes()).Value(&view.skip_cert_verify),
              form::Select<bool>("Use Internal Registry Address ?").Options(NoYes()).Value(&view.use_internal_addr)))
          .NoTerminal("the scanner's new values", "pass the values to change as flags (--name, --url, ...)")
          .Run(io));
  Finish(view, username, password);
  return Ok();
}

}  // namespace skelda::cmd::scanner
