// `repo list`: the repositories of a project as a table, or the whole result with -o.
#include "cmd/skelda/repository/repository.hpp"

#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/run/list_flags.hpp"

#include "core/log.hpp"
#include "cmd/skelda/lookup/project.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/repository/list_view.hpp"

namespace skelda::cmd::repository {

constexpr char kListRepositoriesFailed[] = "failed to list repositories";

Status RunListRepository(CommandEnv& ctx, const ListOptions& opts) {
  SKELDA_TRY(CheckPageSize(opts.flags));
  auto project = lookup::ProjectNameFromArgs(ctx, opts.args);
  if (!project)
    return opts.args.empty() ? cmd::WrapServerMsg("failed to get project name", project.error()) : project.error();
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kListRepositoriesFailed);
  // Paging numbers are sent when not 0, the query and the order when not empty.
  const ListFlags& f = opts.flags;
  SKELDA_ASSIGN_OR_RETURN(
      auto listed,
      sdk::client::ListRepositories(api, *project,
                                    {.Page = f.page ? std::optional(f.page) : std::nullopt,
                                     .PageSize = f.page_size ? std::optional(f.page_size) : std::nullopt,
                                     .Q = f.q,
                                     .Sort = f.sort}),
      kListRepositoriesFailed);
  if (listed.Payload.empty() && ctx.format.empty()) {
    log::Info("No repositories found");
    return Ok();
  }
  SKELDA_TRY(PrintResult(ctx, listed, [&] { return ListRepositories(ctx.io, listed.Payload); }));
  TellMoreRows(ctx.io, f, listed.Payload.size(), listed.XTotalCount, "repositories");
  return Ok();
}

std::unique_ptr<cli::Command> ListRepositoryCommand() {
  auto opts = std::make_shared<ListOptions>();
  auto& f = opts->flags;
  auto cmd = cli::NewCommand("list [PROJECT_NAME]");
  cmd->Short("list repositories within a project")
      .Long("Get information of all repositories in a project")
      .Example("  skelda repo list library")
      .Args(cli::ArgRule::MaximumN(1));
  AddListFlags(*cmd, f);
  cmd->ArgCompletions(lookup::Projects());
  cmd->Run(RunWith(opts, RunListRepository));
  return cmd;
}

}  // namespace skelda::cmd::repository
