// The `webhook` group command and the policy body its create and edit share.
#include "cmd/skelda/webhook/webhook.hpp"

namespace skelda::cmd::webhook {

std::unique_ptr<cli::Command> Webhook() {
  auto cmd = cli::NewCommand("webhook");
  cmd->Short("Manage webhook policies in Skelda")
      .Long(
          "Use this command to manage webhook policies in your Skelda projects.\n\nWebhooks enable external systems "
          "to be notified of events in Skelda (e.g., pushing an image, deleting an artifact). \nThis command supports "
          "listing, creating, editing, and deleting webhook configurations.")
      .Example(
          "  # List webhooks of a project\n  skelda-cli webhook list my-project\n\n  # Create a webhook\n  skelda-cli "
          "webhook create my-webhook --project my-project\n\n  # Edit a webhook by its ID\n  skelda-cli webhook edit "
          "--project my-project --webhook-id 5\n\n  # Delete a webhook by its ID\n  skelda-cli webhook delete "
          "--project my-project --webhook-id 5");
  cmd->Add(CreateWebhookCmd());
  cmd->Add(ListWebhookCmd());
  cmd->Add(DeleteWebhookCmd());
  cmd->Add(EditWebhookCmd());
  return cmd;
}

sdk::models::WebhookPolicy PolicyOf(const std::string& name, const std::string& description, bool enabled,
                                    const std::vector<std::string>& event_types,
                                    const sdk::models::WebhookTargetObject& target) {
  sdk::models::WebhookPolicy policy;
  policy.Name = name;
  policy.Description = description;
  policy.Enabled = enabled;
  policy.EventTypes = event_types;
  policy.Targets = {target};
  return policy;
}

}  // namespace skelda::cmd::webhook
