// `webhook edit [WEBHOOK_NAME]`: from the flags when they hold every required value, else the form.
#include "cmd/skelda/lookup/project.hpp"
#include "cmd/skelda/webhook/webhook.hpp"

namespace skelda::cmd::webhook {

namespace {

Result<sdk::models::WebhookPolicy> GetPolicy(const CommandEnv& ctx, const std::string& project, int64_t id) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
  SKELDA_ASSIGN_OR_RETURN(auto got, sdk::client::GetWebhookPolicy(api, project, id));
  return std::move(got.Payload);
}

Status Update(CommandEnv& ctx, const WebhookView& v) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
  SKELDA_RETURN_IF_ERROR(sdk::client::UpdateWebhookPolicy(api, v.project_name, v.webhook_id, PolicyOf(v)));
  *ctx.io.out << "Webhook Id:`" << v.webhook_id << "` Updated successfully\n";
  return Ok();
}

Status Edit(CommandEnv& ctx, WebhookView v) {
  if (!v.project_name.empty() && v.webhook_id != -1 && !v.notify_type.empty() && !v.event_type.empty() &&
      !v.endpoint_url.empty()) {
    // The update replaces the policy: without a name argument the stored name is kept.
    if (v.name.empty()) {
      SKELDA_ASSIGN_OR_RETURN(auto stored, GetPolicy(ctx, v.project_name, v.webhook_id));
      v.name = stored.Name;
    }
    return Update(ctx, v);
  }
  if (v.project_name.empty()) {
    SKELDA_ASSIGN_OR_RETURN(v.project_name, lookup::GetProjectNameFromUser(ctx));
  }
  SKELDA_ASSIGN_OR_RETURN(auto policy, v.webhook_id == -1 ? GetWebhookFromUser(ctx, v.project_name)
                                                         : GetPolicy(ctx, v.project_name, v.webhook_id));
  v.webhook_id = policy.ID;
  v.description = policy.Description;
  v.enabled = policy.Enabled;
  v.event_type = policy.EventTypes;
  v.name = policy.Name;
  if (!policy.Targets.empty()) {
    const auto& t = policy.Targets.front();
    v.endpoint_url = t.Address;
    v.auth_header = t.AuthHeader;
    v.payload_format = t.PayloadFormat;
    v.verify_remote_certificate = !t.SkipCertVerify;
    v.notify_type = t.Type;
  }
  SKELDA_TRY(WebhookForm(ctx.io, v, FormFor::kEdit));
  return Update(ctx, v);
}

}  // namespace

Status RunEditWebhook(CommandEnv& ctx, const PolicyOptions& opts) {
  WebhookView v = opts.values;
  if (!opts.args.empty()) v.name = opts.args[0];
  if (v.webhook_id != -1 && !v.name.empty()) return Error("webhook ID and name cannot be provided together");
  if (v.project_name.empty() && (!v.name.empty() || v.webhook_id != -1))
    return Error("project name is required when webhook name is provided");
  if (!v.project_name.empty() && !v.name.empty()) {
    SKELDA_ASSIGN_OR_RETURN(v.webhook_id, GetWebhookID(ctx, v.project_name, v.name), "failed to get webhook ID");
  }
  SKELDA_RETURN_IF_ERROR(Edit(ctx, std::move(v)), "failed to edit webhook");
  return Ok();
}

std::unique_ptr<cli::Command> EditWebhookCmd() {
  auto opts = std::make_shared<PolicyOptions>();
  auto& v = opts->values;
  auto cmd = cli::NewCommand("edit [WEBHOOK_NAME]");
  cmd->Short("Edit an existing webhook for a Skelda project")
      .Long(
          "This command allows you to update an existing webhook policy in a Skelda project.\n\nYou can either pass "
          "all the necessary flags (webhook ID, project name, etc.) to perform a non-interactive update,\nor leave "
          "them out and use the interactive prompt to select and update a webhook.")
      .Example(
          "  # Edit a webhook with every value given\n  skelda webhook edit my-webhook \\\n    --project "
          "my-project \\\n    --notify-type http \\\n    --event-type PUSH_ARTIFACT \\\n    --endpoint-url "
          "https://hooks.example.com/new \\\n    --description \"Pushes only\" \\\n    --payload-format Default \\\n "
          "   --auth-header \"Bearer my-token\" \\\n    --enabled=true\n\n  # Choose and edit a webhook "
          "interactively\n  skelda webhook edit")
      .Args(cli::ArgRule::MaximumN(1));
  cmd->StringFlag(&v.project_name, "project", 0, "", "Project Name")
      .Int64Flag(&v.webhook_id, "webhook-id", 0, -1, "Webhook ID")
      .BoolFlag(&v.enabled, "enabled", 0, true, "Webhook Enabled");
  AddPolicyFlags(*cmd, v);
  cmd->Run(RunWith(opts, RunEditWebhook));
  return cmd;
}

}  // namespace skelda::cmd::webhook
