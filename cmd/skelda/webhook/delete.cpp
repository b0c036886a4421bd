// `webhook delete [webhook-name]`: by name or --webhook-id within --project, else picked.
#include "cmd/skelda/lookup/project.hpp"
#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/webhook/webhook.hpp"

namespace skelda::cmd::webhook {

struct DeleteOptions {
  std::vector<std::string> args;  // none or the webhook name
  std::string project;
  int64_t webhook_id = -1;  // -1: not given
  bool yes = false;         // do not ask on a terminal
};

Status RunDeleteWebhook(CommandEnv& ctx, const DeleteOptions& opts) {
  const std::string name = opts.args.empty() ? "" : opts.args[0];
  if (opts.webhook_id != -1 && !name.empty()) return Error("webhook ID and name cannot be provided together");
  if ((opts.webhook_id != -1 || !name.empty()) && opts.project.empty())
    return Error("project name must be provided when specifying webhook ID or webhook name");
  std::string project = opts.project;
  if (project.empty()) {
    auto picked = lookup::GetProjectNameFromUser(ctx);
    if (!picked) return picked.error();
    project = *picked;
  }
  int64_t id = opts.webhook_id;
  if (!name.empty()) {
    auto found = GetWebhookID(ctx, project, name);
    if (!found) return Error::Wrap("failed to get webhook ID for '" + name + "'", found.error());
    id = *found;
    SKELDA_TRY(cmd::ConfirmDeletion(
        ctx, opts.yes, "webhook " + cmd::QuotedNames({name}) + " of project " + cmd::QuotedNames({project})));
  } else if (id != -1) {
    SKELDA_TRY(cmd::ConfirmDeletion(
        ctx, opts.yes, "the webhook with ID " + std::to_string(id) + " of project " + cmd::QuotedNames({project})));
  }
  if (id == -1) {
    auto chosen = GetWebhookFromUser(ctx, project);
    if (!chosen) return Error::Wrap("failed to select webhook", chosen.error());
    id = chosen->ID;
  }
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to delete webhook", api.error());
  if (auto deleted = sdk::client::DeleteWebhookPolicy(*api, project, id); !deleted)
    return Error::Wrap("failed to delete webhook", deleted.error());
  *ctx.io.out << "Webhook Id:`" << id << "` deleted successfully\n";
  *ctx.io.out << "Webhook deleted successfully from project '" << project << "'\n";
  return Ok();
}

std::unique_ptr<cli::Command> DeleteWebhookCmd() {
  auto opts = std::make_shared<DeleteOptions>();
  auto cmd = cli::NewCommand("delete [webhook-name]");
  cmd->Short("Delete a webhook from a Skelda project")
      .Long(
          "Delete a webhook from a specified Skelda project.\nYou can either specify the project name and webhook ID "
          "using flags,\npass the webhook name as an argument,\nor interactively select a project and webhook if not "
          "provided.")
      .Example(
          "  # Delete a webhook by its ID\n  skelda-cli webhook delete --project my-project --webhook-id 5\n\n  # "
          "Delete a webhook by its name\n  skelda-cli webhook delete my-webhook --project my-project\n\n  # Choose "
          "the project and the webhook interactively\n  skelda-cli webhook delete")
      .Args(cli::ArgRule::MaximumN(1));
  cmd->StringFlag(&opts->project, "project", 0, "", "Project name (required when providing webhook ID or name)")
      .Int64Flag(&opts->webhook_id, "webhook-id", 0, -1,
                 "Webhook ID (alternative to providing webhook name as argument)");
  cmd::YesFlag(*cmd, &opts->yes);
  cmd->Run(RunWith(opts, RunDeleteWebhook));
  return cmd;
}

}  // namespace skelda::cmd::webhook
