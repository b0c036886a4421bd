// `repo list`: the repositories of a project as a table, or the whole result with -o.
#include "cmd/skelda/root/repository/repository.hpp"

#include "cmd/skelda/root/complete/names.hpp"
#include "cmd/skelda/root/list_flags.hpp"

#include "api/repository.hpp"
#include "core/log.hpp"
#include "prompt/project.hpp"
#include "utils/errors.hpp"
#include "views/repository/list/list.hpp"

namespace skelda::root::repository {

// Lists one page of a project's repositories. The page size is checked before the project is
// determined, so a bad value fails before any prompt or list request. PrintResult gets the whole
// result, with a callback that draws the table from Payload.
Status RunListRepository(Context& ctx, const ListOptions& opts) {
  SKELDA_TRY(CheckPageSize(opts.flags));
  auto project = prompt::ProjectNameFromArgs(ctx, opts.args);
  // With no argument the failure comes from choosing a project, so it is given context; with one,
  // the error is returned unchanged.
  if (!project)
    return opts.args.empty() ? utils::WrapServerMsg("failed to get project name", project.error()) : project.error();
  auto listed = api::ListRepository(ctx.client, *project, false, opts.flags);
  if (!listed) return Error::Wrap("failed to list repositories", listed.error());
  if (listed->Payload.empty()) {
    log::Info("No repositories found");
    return Ok();
  }
  return PrintResult(ctx, *listed, [&] { return views::repository::ListRepositories(ctx.io, listed->Payload); });
}

std::unique_ptr<cli::Command> ListRepositoryCommand() {
  // Shared because the list flags bound below fill it in before RunListRepository reads it.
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

}  // namespace skelda::root::repository
