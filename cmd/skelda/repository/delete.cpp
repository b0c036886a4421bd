// `repo delete`: one repository, named PROJECT/REPOSITORY or chosen from lists.
#include "cmd/skelda/repository/repository.hpp"

#include "cmd/skelda/complete/names.hpp"

namespace skelda::cmd::repository {

Status RunDeleteRepository(Context& ctx, const RepoOptions& opts) {
  auto target = ProjectRepoFromArgs(ctx, opts.args);
  if (!target) return target.error();
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to delete repository", api.error());
  if (Status deleted = repository::DeleteRepository(*api, target->project, target->repo); !deleted)
    return Error::Wrap("failed to delete repository", deleted.error());
  return Ok();
}

std::unique_ptr<cli::Command> DeleteRepositoryCommand() {
  auto cmd = cli::NewCommand("delete");
  cmd->Short("Delete a repository")
      .Long("Delete a repository within a project in Skelda")
      .Example("  skelda repository delete [project_name]/[repository_name]");
  cmd->ArgCompletions(complete::ProjectRepos());
  cmd->Run(RunWith(std::make_shared<RepoOptions>(), RunDeleteRepository));
  return cmd;
}

}  // namespace skelda::cmd::repository
