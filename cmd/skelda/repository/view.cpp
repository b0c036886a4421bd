// `repo view`: one repository, named PROJECT/REPOSITORY or chosen from lists.
#include "cmd/skelda/repository/repository.hpp"

#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/lookup/repository.hpp"
#include "cmd/skelda/repository/details_view.hpp"

namespace skelda::cmd::repository {

Status RunViewRepository(CommandEnv& ctx, const RepoOptions& opts) {
  auto target = lookup::ProjectRepoFromArgs(ctx, opts.args);
  if (!target) return target.error();
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to get repository information", api.error());
  auto got = sdk::client::GetRepository(*api, target->project, target->repo);
  if (!got) return Error::Wrap("failed to get repository information", got.error());
  return PrintResult(ctx, *got, [&] { return ViewRepository(ctx.io, got->Payload); });
}

std::unique_ptr<cli::Command> ViewRepositoryCommand() {
  auto cmd = cli::NewCommand("view");
  cmd->Short("Get repository information")
      .Long("Get information of a particular repository in a project")
      .Example("  skelda repo view <project_name>/<repo_name>");
  cmd->ArgCompletions(lookup::ProjectRepos());
  cmd->Run(RunWith(std::make_shared<RepoOptions>(), RunViewRepository));
  return cmd;
}

}  // namespace skelda::cmd::repository
