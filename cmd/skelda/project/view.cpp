// `project view`: one project, by name (checked to exist first) or with --id by its ID.
#include "cmd/skelda/project/project.hpp"

#include <chrono>

#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/project/list_view.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/parse.hpp"

namespace skelda::cmd::project {

constexpr cmd::ServerWords kGetProjectFailed{"failed to get project"};

namespace {

// The one-row project table; a table that cannot be drawn ends the process (status 1).
Status ViewProjects(IOStreams& io, const sdk::models::Project& project) {
  // The columns are written out here and must match the cells of ProjectRow in number and order.
  // The current time is passed in for the age in the last one.
  return tui::tablelist::ListTable(
      io, {{"ID", 4}, {"Project Name", 12}, {"Access Level", 12}, {"Type", 12}, {"Repo Count", 12}, {"Creation Time", 16}},
      {ProjectRow(project, std::chrono::system_clock::now())});
}

}  // namespace

Status RunViewProject(CommandEnv& ctx, const ViewOptions& opts) {
  std::string name_or_id;
  if (opts.by_id) {
    if (opts.args.empty()) return Error("--id needs the project ID as the argument");
    if (!cmd::IsDecimal(opts.args[0])) return Error("project ID must be a numeric value");
    name_or_id = opts.args[0];
  } else {
    SKELDA_ASSIGN_OR_RETURN(name_or_id, ExistingProjectName(ctx, opts.args));
  }
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetProjectFailed);
  SKELDA_ASSIGN_OR_RETURN(auto got, sdk::client::GetProject(api, name_or_id, !opts.by_id), [&](const Error& e) {
    return kGetProjectFailed(cmd::NotFoundAs(e, "project", name_or_id));
  });
  return PrintResult(ctx, got, [&] { return ViewProjects(ctx.io, got.Payload); });
}

std::unique_ptr<cli::Command> ViewCommand() {
  auto opts = std::make_shared<ViewOptions>();
  auto cmd = cli::NewCommand("view [NAME|ID]");
  cmd->Short("get project by name or id").Args(cli::ArgRule::MaximumN(1));
  cmd->BoolFlag(&opts->by_id, "id", 0, false, "Get project by id");
  cmd->ArgCompletions(lookup::Projects());
  cmd->Run(RunWith(opts, RunViewProject));
  return cmd;
}

}  // namespace skelda::cmd::project
