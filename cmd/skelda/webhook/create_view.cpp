// The webhook create form.
#include "cmd/skelda/webhook/create_view.hpp"

#include "cmd/skelda/run/validate.hpp"
#include "tui/form.hpp"

namespace skelda::cmd::webhook {

namespace form = tui::form;

// Supplies the event choices, the check for empty text and the create form, which works directly
// on a `CreateView`. The fields hold pointers into the view, so values already in it are the
// form's starting values and the answers end up in the same object. The project name is not asked
// for here and has to come from the caller.
const std::vector<std::pair<std::string, std::string>>& EventTypes() {
  // Built once, on the first call; the returned reference stays valid for the rest of the program.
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
  // The label is moved into the closure because the validator is used after this function has
  // returned. Only a text of length zero is refused: a single space passes.
  return [label = std::move(label)](const std::string& text) -> Status {
    if (text.empty()) return Error(label + " cannot be empty");
    return Ok();
  };
}

namespace {
// Turns the pairs into form options in the same order: the label is what is shown, the value is
// what lands in `EventType`. Choosing "Artifact pushed" stores "PUSH_ARTIFACT".
std::vector<form::Option<std::string>> EventOptions() {
  std::vector<form::Option<std::string>> options;
  for (const auto& [label, value] : EventTypes()) options.emplace_back(label, value);
  return options;
}
}  // namespace

Status WebhookCreateView(IOStreams& io, CreateView& view) {
  auto url = [](const std::string& text) { return cmd::ValidateURL(text); };
  // The form accepts the event list once it holds at least one entry.
  auto some_event = [](const std::vector<std::string>& chosen) -> Status {
    if (chosen.empty()) return Error("please select at least one event type");
    return Ok();
  };
  // The payload format group is hidden unless the notify type is "http". The hide function
  // captures the view by reference and so sees the type chosen in the first group. For "slack" the
  // group is skipped and `PayloadFormat` keeps the value it had on entry.
  return form::Form(form::Group(form::Input("Name").Value(&view.Name).Validate(EmptyStringValidator("Webhook Name")),
                                form::Text("Description").Value(&view.Description),
                                form::Select<std::string>("Notify Type")
                                    .Options(form::NewOptions(kNotifyTypes))
                                    .Value(&view.NotifyType)),
                    form::Group(form::Select<std::string>("Payload Format")
                                    .Options(form::NewOptions(kPayloadFormats))
                                    .Value(&view.PayloadFormat))
                        .WithHideFunc([&view] { return view.NotifyType != "http"; }),
                    form::Group(form::Input("Endpoint URL").Value(&view.EndpointURL).Validate(url),
                                form::Input("Auth Header").Masked().Value(&view.AuthHeader),
                                form::MultiSelect<std::string>("Select Event Types")
                                    .Options(EventOptions())
                                    .Value(&view.EventType)
                                    .Validate(some_event),
                                form::Select<bool>("Verify Remote Certificate")
                                    .Description(kVerifyCertDescription)
                                    .Options({{"No", false}, {"Yes", true}})
                                    .Value(&view.VerifyRemoteCertificate)))
      .NoTerminal("the new webhook's values", "pass --project, --notify-type, --event-type, --endpoint-url and a name")
      .Run(io);
}

}  // namespace skelda::cmd::webhook
