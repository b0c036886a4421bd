// `repo list`: the repositories of a project as a table, or the whole result with -o.
#include "cmd/skelda/repository/repository.hpp"

#include "cmd/skelda/complete/names.hpp"
#include "cmd/skelda/run/list_flags.hpp"

#include "cmd/skelda/repository/repository_calls.hpp"
#include "core/log.hpp"
#include "cmd/skelda/project/project_picker.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/repository/list_view.hpp"

namespace skelda::cmd::repository {

Status RunListRepository(Context& ctx, const ListOptions& opts) {
  SKELDA_TRY(CheckPageSize(opts.flags));
  auto project = cmd::project::ProjectNameFromArgs(ctx, opts.args);
  if (!project)
    return opts.args.empty() ? cmd::WrapServerMsg("failed to get project name", project.error()) : project.error();
  auto listed = cmd::repository::ListRepository(ctx.client, *project, false, opts.flags);
  if (!listed) return Error::Wrap("failed to list repositories", listed.error());
  if (listed->Payload.empty()) {
    log::Info("No repositories found");
    return Ok();
  }
  return PrintResult(ctx, *listed, [&] { return cmd::repository::ListRepositories(ctx.io, listed->Payload); });
}

std::unique_ptr<cli::Command> ListRepositoryCommand() {
  auto opts = std::make_shared<ListOptions>();
  auto& f = opts->flags;
  auto cmd = cli::NewCommand("list");
  cmd->Short("list repositories within a project")
      .Long("Get information of all repositories in a project")
      .Example("  skelda repo list <project_name>")
      .Args(cli::ArgRule::MaximumN(1));
  AddListFlags(*cmd, f);
  cmd->ArgCompletions(complete::Projects());
  cmd->Run(RunWith(opts, RunListRepository));
  return cmd;
}

}  // namespace skelda::cmd::repository
