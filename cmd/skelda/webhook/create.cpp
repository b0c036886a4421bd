// `webhook create [name]`: from the flags when they hold every required value, else through the form.
#include "cmd/skelda/lookup/project.hpp"
#include "cmd/skelda/run/validate.hpp"
#include "cmd/skelda/webhook/webhook.hpp"

namespace skelda::cmd::webhook {

constexpr char kCreateWebhookFailed[] = "failed to create webhook";

Status RunCreateWebhook(CommandEnv& ctx, const PolicyOptions& opts) {
  WebhookView v = opts.values;
  if (!opts.args.empty()) v.Name = opts.args[0];
  if (!v.ProjectName.empty() && !v.Name.empty() && !v.NotifyType.empty() && !v.EventType.empty() &&
      !v.EndpointURL.empty()) {
    SKELDA_TRY(cmd::ValidateURL(v.EndpointURL));
  } else {
    if (v.ProjectName.empty()) {
      SKELDA_ASSIGN_OR_RETURN(v.ProjectName, lookup::GetProjectNameFromUser(ctx));
    }
    SKELDA_RETURN_IF_ERROR(WebhookForm(ctx.io, v, FormFor::kCreate), kCreateWebhookFailed);
  }
  v.EndpointURL = std::string(cmd::TrimSpace(v.EndpointURL));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kCreateWebhookFailed);
  SKELDA_RETURN_IF_ERROR(sdk::client::CreateWebhookPolicy(api, v.ProjectName, PolicyOf(v)), kCreateWebhookFailed);
  *ctx.io.out << "Webhook `" << v.Name << "` created successfully\n";
  return Ok();
}

std::unique_ptr<cli::Command> CreateWebhookCmd() {
  auto opts = std::make_shared<PolicyOptions>();
  auto& v = opts->values;
  auto cmd = cli::NewCommand("create [name]");
  cmd->Short("Create a new webhook for a Skelda project")
      .Long(
          "This command creates a new webhook policy for a specified Skelda project.\n\nYou can either provide all "
          "required flags (project name, notify type, endpoint, etc.) directly to create the webhook "
          "non-interactively,\nor leave them out and be guided through an interactive prompt to input each field. "
          "The webhook name is required as an argument.")
      .Example(
          "  # Create a webhook with every value given\n  skelda webhook create my-webhook \\\n    --project "
          "my-project \\\n    --notify-type http \\\n    --event-type PUSH_ARTIFACT,DELETE_ARTIFACT \\\n    "
          "--endpoint-url https://hooks.example.com/skelda \\\n    --description \"Notify on pushes and deletions\" "
          "\\\n    --payload-format Default \\\n    --auth-header \"Bearer my-token\"\n\n  # Create a webhook "
          "through the interactive form\n  skelda webhook create my-webhook")
      .Args(cli::ArgRule::MaximumN(1));
  cmd->StringFlag(&v.ProjectName, "project", 0, "", "Project Name");
  AddPolicyFlags(*cmd, v);
  cmd->Run(RunWith(opts, RunCreateWebhook));
  return cmd;
}

}  // namespace skelda::cmd::webhook
