// The update form of a registry endpoint.
#include "cmd/skelda/registry/update_view.hpp"

#include <functional>

#include "tui/form.hpp"

namespace skelda::cmd::registry {

namespace form = tui::form;

namespace {
// Holds the emptiness rules for a registry update and the form that edits one. NotEmpty builds a
// checker that owns its message, and the same checkers serve the form's inputs and ValidateUpdate,
// so a message changed in one place must be changed in the other. The form writes straight into
// the caller's record.
std::function<Status(const std::string&)> NotEmpty(std::string message) {
  return [message = std::move(message)](const std::string& text) -> Status {
    if (text.empty()) return Error(message);
    return Ok();
  };
}
}  // namespace

Status ValidateUpdate(const sdk::models::Registry& registry) {
  SKELDA_TRY(NotEmpty("provider cannot be empty")(registry.Type));
  SKELDA_TRY(NotEmpty("name cannot be empty")(registry.Name));
  SKELDA_TRY(NotEmpty("url cannot be empty")(registry.URL));
  return Ok();
}

Status UpdateRegistryView(IOStreams& io, sdk::models::Registry& registry) {
  if (!registry.Credential) registry.Credential.emplace();
  // The inputs below keep pointers into this record, so it has to exist before they are built.
  auto& credential = *registry.Credential;
  // The form asks the opposite of the stored field: Insecure true starts as verify_cert false, and
  // the answer is inverted back after the run.
  bool verify_cert = !registry.Insecure;
  Status status =
      form::Form(form::Group(form::Input("Provider").Value(&registry.Type).Validate(NotEmpty("provider cannot be empty")),
                             form::Input("Name").Value(&registry.Name).Validate(NotEmpty("name cannot be empty")),
                             form::Input("Description").Value(&registry.Description),
                             form::Input("URL").Value(&registry.URL).Validate(NotEmpty("url cannot be empty")),
                             form::Input("Access ID").Value(&credential.AccessKey),
                             form::Input("Access Secret")
                                 .Description("Replace the Access Secret to the real one")
                                 .Masked()
                                 .Value(&credential.AccessSecret),
                             form::Confirm("Verify Cert").Affirmative("yes").Negative("no").Value(&verify_cert)))
          .NoTerminal("the registry's new values", "pass the values to change as flags (--url, --name, ...)")
          .Run(io);
  registry.Insecure = !verify_cert;
  return status;
}

}  // namespace skelda::cmd::registry
