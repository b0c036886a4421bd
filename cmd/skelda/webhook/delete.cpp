// `webhook delete [webhook-name]`: by name or --webhook-id within --project, else picked.
#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/lookup/project.hpp"
#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/webhook/webhook.hpp"

namespace skelda::cmd::webhook {

constexpr char kDeleteWebhookFailed[] = "failed to delete webhook";

// Deletes one webhook of a project, found by name, by ID or through the pickers. The options are
// checked for contradictions first, then project and ID are resolved, and the delete request is
// the last step. An ID of -1 means "none yet" throughout, from the flag's default to the test that
// opens the webhook picker.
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
    SKELDA_ASSIGN_OR_RETURN(project, lookup::GetProjectNameFromUser(ctx));
  }
  int64_t id = opts.webhook_id;
  if (!name.empty()) {
    SKELDA_ASSIGN_OR_RETURN(id, GetWebhookID(ctx, project, name), "failed to get webhook ID for '" + name + "'");
    SKELDA_TRY(cmd::ConfirmDeletion(
        ctx, opts.yes, "webhook " + cmd::QuotedNames({name}) + " of project " + cmd::QuotedNames({project})));
  } else if (id != -1) {
    SKELDA_TRY(cmd::ConfirmDeletion(
        ctx, opts.yes, "the webhook with ID " + std::to_string(id) + " of project " + cmd::QuotedNames({project})));
  }
  if (id == -1) {
    SKELDA_ASSIGN_OR_RETURN(auto chosen, GetWebhookFromUser(ctx, project), "failed to select webhook");
    id = chosen.ID;
  }
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kDeleteWebhookFailed);
  SKELDA_RETURN_IF_ERROR(sdk::client::DeleteWebhookPolicy(api, project, id), kDeleteWebhookFailed);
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
          "  # Delete a webhook by its ID\n  skelda webhook delete --project my-project --webhook-id 5\n\n  # "
          "Delete a webhook by its name\n  skelda webhook delete my-webhook --project my-project\n\n  # Choose "
          "the project and the webhook interactively\n  skelda webhook delete")
      .Args(cli::ArgRule::MaximumN(1));
  cmd->StringFlag(&opts->project, "project", 0, "", "Project name (required when providing webhook ID or name)")
      .Int64Flag(&opts->webhook_id, "webhook-id", 0, -1,
                 "Webhook ID (alternative to providing webhook name as argument)");
  cmd::YesFlag(*cmd, &opts->yes);
  cmd->FlagCompleter("project", lookup::Projects()).ArgCompletions(lookup::ProjectWebhooks());
  cmd->Run(RunWith(opts, RunDeleteWebhook));
  return cmd;
}

}  // namespace skelda::cmd::webhook
