// `webhook list`: the webhook policies of a project, named or picked, and their table.
#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/lookup/project.hpp"
#include "encode/format.hpp"
#include "cmd/skelda/webhook/webhook.hpp"

namespace skelda::cmd::webhook {

constexpr char kListWebhooksFailed[] = "failed to list webhooks";

namespace tablelist = tui::tablelist;

std::vector<tablelist::Row> ListWebhookRows(const std::vector<sdk::models::WebhookPolicy>& policies,
                                            std::chrono::system_clock::time_point now) {
  std::vector<tablelist::Row> rows;
  rows.reserve(policies.size());
  for (const auto& p : policies) {
    sdk::models::WebhookTargetObject target;
    if (!p.Targets.empty()) target = p.Targets.front();
    auto created = encode::FormatCreatedTime(p.CreationTime.String(), now);
    rows.push_back({std::to_string(p.ID), p.Name, p.Enabled ? "True" : "False", target.Address, target.Type,
                    target.PayloadFormat.empty() ? "--" : target.PayloadFormat, created ? *created : ""});
  }
  return rows;
}

struct ListOptions {
  std::vector<std::string> args;  // none or the project name
};

Status RunListWebhook(CommandEnv& ctx, const ListOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto project, lookup::ProjectNameFromArgs(ctx, opts.args));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kListWebhooksFailed);
  SKELDA_ASSIGN_OR_RETURN(auto listed, sdk::client::ListWebhookPolicies(api, project), kListWebhooksFailed);
  if (listed.Payload.empty() && ctx.format.empty()) {
    *ctx.io.out << "No webhooks found for project " << project << "\n";
    return Ok();
  }
  auto draw = [&] {
    std::vector<tablelist::Column> columns = {
        {"ID", 6},           {"Webhook Name", 20},   {"Enabled", 10},      {"Endpoint URL", 30},
        {"Notify Type", 12}, {"Payload Format", 15}, {"Creation Time", 20}};
    return tablelist::ListTable(ctx.io, std::move(columns), ListWebhookRows(listed.Payload));
  };
  return PrintResult(ctx, listed, draw);
}

std::unique_ptr<cli::Command> ListWebhookCmd() {
  auto opts = std::make_shared<ListOptions>();
  auto cmd = cli::NewCommand("list [PROJECT_NAME]");
  cmd->FormatFailure("failed to print in {} format");
  cmd->Short("List all webhook policies for a Skelda project")
      .Long(
          "This command retrieves and displays all webhook policies associated with a Skelda project.\n\nYou can "
          "either specify the project name directly as an argument or use the interactive prompt to select a "
          "project.\nUse the '--output-format' flag for raw JSON output.")
      .Example(
          "  # List webhooks for a specific project\n  skelda webhook list my-project\n\n  # List webhooks "
          "interactively by selecting the project\n  skelda webhook list\n\n  # Output in JSON format\n  "
          "skelda webhook list my-project --output-format=json")
      .Args(cli::ArgRule::MaximumN(1));
  cmd->ArgCompletions(lookup::Projects());
  cmd->Run(RunWith(opts, RunListWebhook));
  return cmd;
}

}  // namespace skelda::cmd::webhook
