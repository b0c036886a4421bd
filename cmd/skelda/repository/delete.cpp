// `repo delete`: one repository, named PROJECT/REPOSITORY or chosen from lists.
#include "cmd/skelda/repository/repository.hpp"

#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/lookup/repository.hpp"
#include "cmd/skelda/run/confirm.hpp"

namespace skelda::cmd::repository {

Status RunDeleteRepository(CommandEnv& ctx, const RepoOptions& opts) {
  auto target = lookup::ProjectRepoFromArgs(ctx, opts.args);
  if (!target) return target.error();
  if (!opts.args.empty())
    SKELDA_TRY(
        cmd::ConfirmDeletion(ctx, opts.yes, "repository " + cmd::QuotedNames({target->project + "/" + target->repo})));
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to delete repository", api.error());
  if (Status deleted = lookup::DeleteRepository(*api, target->project, target->repo); !deleted)
    return Error::Wrap("failed to delete repository", deleted.error());
  return Ok();
}

std::unique_ptr<cli::Command> DeleteRepositoryCommand() {
  auto cmd = cli::NewCommand("delete");
  cmd->Short("Delete a repository")
      .Long("Delete a repository within a project in Skelda")
      .Example("  skelda repository delete [project_name]/[repository_name]");
  auto opts = std::make_shared<RepoOptions>();
  cmd::YesFlag(*cmd, &opts->yes);
  cmd->ArgCompletions(lookup::ProjectRepos());
  cmd->Run(RunWith(opts, RunDeleteRepository));
  return cmd;
}

}  // namespace skelda::cmd::repository
