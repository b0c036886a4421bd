// `repo delete`: one repository, named PROJECT/REPOSITORY or chosen from lists.
#include "cmd/skelda/repository/repository.hpp"

#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/lookup/repository.hpp"
#include "cmd/skelda/run/confirm.hpp"

namespace skelda::cmd::repository {

constexpr char kDeleteRepositoryFailed[] = "failed to delete repository";

Status RunDeleteRepository(CommandEnv& ctx, const RepoOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto target, lookup::ProjectRepoFromArgs(ctx, opts.args));
  if (!opts.args.empty())
    SKELDA_TRY(
        cmd::ConfirmDeletion(ctx, opts.yes, "repository " + cmd::QuotedNames({target.project + "/" + target.repo})));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kDeleteRepositoryFailed);
  SKELDA_RETURN_IF_ERROR(lookup::DeleteRepository(api, target.project, target.repo), kDeleteRepositoryFailed);
  Report(ctx.io, "Repository {}/{} deleted successfully", target.project, target.repo);
  return Ok();
}

std::unique_ptr<cli::Command> DeleteRepositoryCommand() {
  auto cmd = cli::NewCommand("delete [PROJECT/REPOSITORY]");
  cmd->Short("Delete a repository")
      .Long("Delete a repository within a project in Skelda")
      .Example("  skelda repo delete library/nginx");
  auto opts = std::make_shared<RepoOptions>();
  cmd::YesFlag(*cmd, &opts->yes);
  cmd->ArgCompletions(lookup::ProjectRepos());
  cmd->Run(RunWith(opts, RunDeleteRepository));
  return cmd;
}

}  // namespace skelda::cmd::repository
