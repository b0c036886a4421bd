// `webhook list`: the webhook policies of a project, named or picked.
#include "cmd/skelda/webhook/list_view.hpp"
#include "cmd/skelda/webhook/webhook_calls.hpp"
#include "cmd/skelda/webhook/webhook.hpp"
#include "cmd/skelda/project/project_picker.hpp"
#include "cmd/skelda/run/output.hpp"

#include "cmd/skelda/complete/names.hpp"
namespace skelda::cmd::webhook {

Status RunListWebhook(Context& ctx, const ListOptions& opts) {
  auto project = cmd::project::ProjectNameFromArgs(ctx, opts.args);
  if (!project) return project.error();
  auto listed = cmd::webhook::ListWebhooks(ctx.client, *project);
  if (!listed) return Error::Wrap("failed to list webhooks", listed.error());
  if (listed->Payload.empty()) {
    *ctx.io.out << "No webhooks found for project " << *project << "\n";
    return Ok();
  }
  if (!ctx.format.empty()) {
    if (auto printed = cmd::PrintFormat(*listed, ctx.format, ctx.io); !printed)
      return Error::Wrap("failed to print in " + ctx.format + " format", printed.error());
    return Ok();
  }
  return cmd::webhook::ListWebhooks(ctx.io, listed->Payload);
}

std::unique_ptr<cli::Command> ListWebhookCmd() {
  auto opts = std::make_shared<ListOptions>();
  auto cmd = cli::NewCommand("list [PROJECT_NAME]");
  cmd->Short("List all webhook policies for a Skelda project")
      .Long(
          "This command retrieves and displays all webhook policies associated with a Skelda project.\n\nYou can "
          "either specify the project name directly as an argument or use the interactive prompt to select a "
          "project.\nUse the '--output-format' flag for raw JSON output.")
      .Example(
          "  # List webhooks for a specific project\n  skelda-cli webhook list my-project\n\n  # List webhooks "
          "interactively by selecting the project\n  skelda-cli webhook list\n\n  # Output in JSON format\n  "
          "skelda-cli webhook list my-project --output-format=json")
      .Args(cli::ArgRule::MaximumN(1));
  cmd->ArgCompletions(complete::Projects());
  cmd->Run(RunWith(opts, RunListWebhook));
  return cmd;
}

}  // namespace skelda::cmd::webhook
