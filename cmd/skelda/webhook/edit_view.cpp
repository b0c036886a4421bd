// The webhook edit form.
#include "cmd/skelda/webhook/edit_view.hpp"

#include "tui/form.hpp"
#include "cmd/skelda/webhook/create_view.hpp"

namespace skelda::cmd::webhook {

namespace form = tui::form;

// Runs the edit form on an `EditView`. Most fields are bound to the view and change it in place,
// while the two booleans go through local "yes"/"no" strings that are copied back after the form
// succeeds. A form error returns early, so the booleans then keep their old values.
Status WebhookEditView(IOStreams& io, EditView& view) {
  std::string enabled = view.Enabled ? "yes" : "no";
  std::string verify = view.VerifyRemoteCertificate ? "yes" : "no";
  // Labels are shown and values stored, in the order of `EventTypes`.
  std::vector<form::Option<std::string>> events;
  for (const auto& [label, value] : EventTypes()) events.emplace_back(label, value);
  auto some_event = [](const std::vector<std::string>& chosen) -> Status {
    if (chosen.empty()) return Error("please select least one of event type(s)");
    return Ok();
  };
  // The strings and the view are referenced by the fields and must live until `Run` returns. The
  // payload format group appears only while the notify type is "http", and the endpoint is checked
  // just for being non-empty.
  SKELDA_TRY(
      form::Form(
          form::Group(
              form::Input("Name").Value(&view.Name).Validate(EmptyStringValidator("Webhook Name")),
              form::Text("Description").Value(&view.Description),
              form::Select<std::string>("Notify Type").Options(form::NewOptions(kNotifyTypes)).Value(&view.NotifyType),
              form::Select<std::string>("Webhook Enabled").Options({{"True", "yes"}, {"False", "no"}}).Value(&enabled)),
          form::Group(form::Select<std::string>("Payload Format")
                          .Options(form::NewOptions(kPayloadFormats))
                          .Value(&view.PayloadFormat))
              .WithHideFunc([&view] { return view.NotifyType != "http"; }),
          form::Group(
              form::Input("Endpoint URL").Value(&view.EndpointURL).Validate(EmptyStringValidator("Endpoint URL")),
              form::Input("Auth Header").Masked().Value(&view.AuthHeader),
              form::MultiSelect<std::string>("Select Event Types")
                  .Options(std::move(events))
                  .Value(&view.EventType)
                  .Validate(some_event),
              form::Select<std::string>("Verify Remote Certificate")
                  .Description(kVerifyCertDescription)
                  .Options({{"Yes", "yes"}, {"No", "no"}})
                  .Value(&verify)))
          .NoTerminal("the webhook's new values",
                      "pass --project, --webhook-id, --notify-type, --event-type and --endpoint-url")
          .Run(io));
  // The options offer only "yes" and "no", so comparing with "yes" restores the boolean.
  view.Enabled = enabled == "yes";
  view.VerifyRemoteCertificate = verify == "yes";
  // The hidden group leaves its old value behind: a policy changed from "http" with "CloudEvents"
  // to "slack" would otherwise keep "CloudEvents".
  if (view.NotifyType == "slack") view.PayloadFormat.clear();
  return Ok();
}

}  // namespace skelda::cmd::webhook
