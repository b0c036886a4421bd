// The `webhook` command group: create, list, delete and edit the webhook policies of a project.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/webhook.hpp"
#include "cmd/skelda/webhook/create_view.hpp"
#include "cmd/skelda/webhook/edit_view.hpp"

namespace skelda::cmd::webhook {

std::unique_ptr<cli::Command> Webhook();
std::unique_ptr<cli::Command> CreateWebhookCmd();
std::unique_ptr<cli::Command> ListWebhookCmd();
std::unique_ptr<cli::Command> DeleteWebhookCmd();
std::unique_ptr<cli::Command> EditWebhookCmd();

struct CreateOptions {
  std::vector<std::string> args;  // none or the webhook name
  cmd::webhook::CreateView values;
};
Status RunCreateWebhook(Context& ctx, const CreateOptions& opts);

struct ListOptions {
  std::vector<std::string> args;  // none or the project name
};
Status RunListWebhook(Context& ctx, const ListOptions& opts);

struct DeleteOptions {
  std::vector<std::string> args;  // none or the webhook name
  std::string project;
  int64_t webhook_id = -1;  // -1: not given
};
Status RunDeleteWebhook(Context& ctx, const DeleteOptions& opts);

struct EditOptions {
  std::vector<std::string> args;  // none or the webhook name
  cmd::webhook::EditView values;
};
Status RunEditWebhook(Context& ctx, const EditOptions& opts);

// The policy create and edit send: their values and exactly one target.
// The flags create and edit share, bound to the members of the same names of either view.
template <typename View>
cli::Command& AddPolicyFlags(cli::Command& cmd, View& v) {
  return cmd.StringFlag(&v.Description, "description", 0, "", "Webhook Description")
      .StringFlag(&v.NotifyType, "notify-type", 0, "", "Notify Type (http, slack)")
      .StringSliceFlag(&v.EventType, "event-type", 0, {}, "Event Types (comma separated)")
      .StringFlag(&v.EndpointURL, "endpoint-url", 0, "", "Webhook Endpoint URL")
      .StringFlag(&v.PayloadFormat, "payload-format", 0, "", "Payload Format (Default, CloudEvents)")
      .StringFlag(&v.AuthHeader, "auth-header", 0, "", "Authentication Header")
      .BoolFlag(&v.VerifyRemoteCertificate, "verify-remote-certificate", 0, true, "Verify Remote Certificate");
}

sdk::models::WebhookPolicy PolicyOf(const std::string& name, const std::string& description, bool enabled,
                                    const std::vector<std::string>& event_types,
                                    const sdk::models::WebhookTargetObject& target);

}  // namespace skelda::cmd::webhook
