// The one form of a webhook policy, for create and edit, and the choices it offers.
#include "tui/form.hpp"
#include "cmd/skelda/run/validate.hpp"
#include "cmd/skelda/webhook/webhook.hpp"

namespace skelda::cmd::webhook {

namespace form = tui::form;

// Asks for the values of a webhook policy in one form that serves both creating and editing. The
// mode decides the wording, the endpoint check, the order of the certificate choices and whether
// the enabled field appears; the rest is common. Fields are bound to the caller's view, so its
// values are the starting answers and are changed in place. The project is not asked for and must
// be known beforehand.
const std::vector<std::pair<std::string, std::string>>& EventTypes() {
  // A function-local static: built on the first call and then shared, so callers may hold on to
  // the reference.
  static const std::vector<std::pair<std::string, std::string>> kEventTypes = {
      {"Artifact deleted", "DELETE_ARTIFACT"},   {"Artifact pulled", "PULL_ARTIFACT"},
      {"Artifact pushed", "PUSH_ARTIFACT"},      {"Quota exceed", "QUOTA_EXCEED"},
      {"Quota near threshold", "QUOTA_WARNING"}, {"Replication status changed", "REPLICATION"},
      {"Scanning failed", "SCANNING_FAILED"},    {"Scanning finished", "SCANNING_COMPLETED"},
      {"Scanning stopped", "SCANNING_STOPPED"},  {"Tag retention finished", "TAG_RETENTION"},
  };
  return kEventTypes;
}

std::function<Status(const std::string&)> EmptyStringValidator(std::string label) {
  // The closure owns its label, since it is called long after the argument is gone. It tests for
  // length zero only, so blanks count as text.
  return [label = std::move(label)](const std::string& text) -> Status {
    if (text.empty()) return Error(label + " cannot be empty");
    return Ok();
  };
}

Status WebhookForm(IOStreams& io, WebhookView& view, FormFor mode) {
  const bool edit = mode == FormFor::kEdit;
  std::vector<form::Option<std::string>> events;
  for (const auto& [label, value] : EventTypes()) events.emplace_back(label, value);
  const char* no_event = edit ? "please select least one of event type(s)" : "please select at least one event type";
  auto some_event = [no_event](const std::vector<std::string>& chosen) -> Status {
    if (chosen.empty()) return Error(no_event);
    return Ok();
  };
  std::function<Status(const std::string&)> endpoint = [](const std::string& text) { return cmd::ValidateURL(text); };
  if (edit) endpoint = EmptyStringValidator("Endpoint URL");
  std::vector<form::Option<bool>> verify = {{"No", false}, {"Yes", true}};
  if (edit) std::swap(verify[0], verify[1]);
  form::Group first(
      form::Input("Name").Value(&view.name).Validate(EmptyStringValidator("Webhook Name")),
      form::Text("Description").Value(&view.description),
      form::Select<std::string>("Notify Type").Options(form::NewOptions({"http", "slack"})).Value(&view.notify_type));
  if (edit)
    first.Field(form::Select<bool>("Webhook Enabled").Options({{"True", true}, {"False", false}}).Value(&view.enabled));
  SKELDA_TRY(
      form::Form(
          std::move(first),
          form::Group(form::Select<std::string>("Payload Format")
                          .Options(form::NewOptions({"Default", "CloudEvents"}))
                          .Value(&view.payload_format))
              .WithHideFunc([&view] { return view.notify_type != "http"; }),
          form::Group(
              form::Input("Endpoint URL").Value(&view.endpoint_url).Validate(endpoint),
              form::Input("Auth Header").Masked().Value(&view.auth_header),
              form::MultiSelect<std::string>("Select Event Types")
                  .Options(std::move(events))
                  .Value(&view.event_type)
                  .Validate(some_event),
              form::Select<bool>("Verify Remote Certificate")
                  .Description("Determine whether the webhook should verify the certificate of a remote URL.\nUncheck "
                               "this box when the remote URL uses a self-signed or untrusted certificate.")
                  .Options(std::move(verify))
                  .Value(&view.verify_remote_certificate)))
          .NoTerminal(edit ? "the webhook's new values" : "the new webhook's values",
                      edit ? "pass --project, --webhook-id, --notify-type, --event-type and --endpoint-url"
                           : "pass --project, --notify-type, --event-type, --endpoint-url and a name")
          .Run(io));
  if (edit && view.notify_type == "slack") view.payload_format.clear();
  return Ok();
}

}  // namespace skelda::cmd::webhook
