// The `webhook` group command, the flags and policy create and edit share, the picker, the lookup.
#include "cmd/skelda/webhook/webhook.hpp"

#include "cmd/skelda/run/pick.hpp"
#include "tui/choice.hpp"

namespace skelda::cmd::webhook {

std::unique_ptr<cli::Command> Webhook() {
  auto cmd = cli::NewCommand("webhook");
  cmd->Short("Manage webhook policies in Skelda")
      .Long(
          "Use this command to manage webhook policies in your Skelda projects.\n\nWebhooks enable external systems "
          "to be notified of events in Skelda (e.g., pushing an image, deleting an artifact). \nThis command supports "
          "listing, creating, editing, and deleting webhook configurations.")
      .Example(
          "  # List webhooks of a project\n  skelda webhook list my-project\n\n  # Create a webhook\n  skelda "
          "webhook create my-webhook --project my-project\n\n  # Edit a webhook by its ID\n  skelda webhook edit "
          "--project my-project --webhook-id 5\n\n  # Delete a webhook by its ID\n  skelda webhook delete "
          "--project my-project --webhook-id 5");
  cmd->Add(CreateWebhookCmd());
  cmd->Add(ListWebhookCmd());
  cmd->Add(DeleteWebhookCmd());
  cmd->Add(EditWebhookCmd());
  return cmd;
}

void AddPolicyFlags(cli::Command& cmd, WebhookView& v) {
  cmd.StringFlag(&v.description, "description", 0, "", "Webhook Description")
      .StringFlag(&v.notify_type, "notify-type", 0, "", "Notify Type (http, slack)")
      .StringSliceFlag(&v.event_type, "event-type", 0, {}, "Event Types (comma separated)")
      .StringFlag(&v.endpoint_url, "endpoint-url", 0, "", "Webhook Endpoint URL")
      .StringFlag(&v.payload_format, "payload-format", 0, "", "Payload Format (Default, CloudEvents)")
      .StringFlag(&v.auth_header, "auth-header", 0, "", "Authentication Header")
      .BoolFlag(&v.verify_remote_certificate, "verify-remote-certificate", 0, true, "Verify Remote Certificate");
}

sdk::models::WebhookPolicy PolicyOf(const WebhookView& v) {
  return sdk::models::OneTargetPolicy(v.name, v.description, v.enabled, v.event_type,
                                      {.Address = v.endpoint_url,
                                       .AuthHeader = v.auth_header,
                                       .PayloadFormat = v.payload_format,
                                       .SkipCertVerify = !v.verify_remote_certificate,
                                       .Type = v.notify_type});
}

Result<sdk::models::WebhookPolicy> GetWebhookFromUser(const CommandEnv& ctx, const std::string& project) {
  static constexpr PickWords kWords{.what = "the webhook",
                                  .pass = "pass the webhook name as an argument or --webhook-id",
                                  .title = "Webhook",
                                  .none_chosen = "no webhook selected",
                                  .none_listed = "no webhooks found",
                                  .none_listed_kind = ErrorKind::kNotFound,
                                  .aborted = "user aborted webhook selection",
                                  .failed = "error during webhook selection"};
  std::vector<sdk::models::WebhookPolicy> policies;
  SKELDA_ASSIGN_OR_RETURN(
      auto name, Pick<std::string>(ctx.io, kWords, [&]() -> Result<PickRecords<std::string>> {
        SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
        SKELDA_ASSIGN_OR_RETURN(policies, sdk::client::ListAllWebhookPolicies(api, project));
        return PickRecordsOf<std::string>(policies, [](const auto& p) { return std::pair{p.Name, p.Name}; });
      }));
  // The first policy of the chosen name.
  for (const auto& p : policies)
    if (p.Name == name) return p;
  return Error::Wrap(kWords.failed, Error(tui::selection::kUnexpectedResult));
}

Result<int64_t> GetWebhookID(const CommandEnv& ctx, const std::string& project, const std::string& name) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
  SKELDA_ASSIGN_OR_RETURN(auto found, sdk::client::FindWebhookPolicyByName(api, project, name));
  if (!found) return Error("webhook with name `" + name + "` not found", ErrorKind::kNotFound);
  return found->ID;
}

}  // namespace skelda::cmd::webhook
