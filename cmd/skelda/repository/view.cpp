// `repo view`: one repository, named PROJECT/REPOSITORY or chosen from lists.
#include "cmd/skelda/repository/repository.hpp"

#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/lookup/repository.hpp"
#include "cmd/skelda/repository/details_view.hpp"

namespace skelda::cmd::repository {

constexpr char kGetRepositoryInformationFailed[] = "failed to get repository information";

Status RunViewRepository(CommandEnv& ctx, const RepoOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto target, lookup::ProjectRepoFromArgs(ctx, opts.args));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetRepositoryInformationFailed);
  SKELDA_ASSIGN_OR_RETURN(auto got, sdk::client::GetRepository(api, target.project, target.repo),
                          kGetRepositoryInformationFailed);
  return PrintResult(ctx, got, [&] { return ViewRepository(ctx.io, got.Payload); });
}

std::unique_ptr<cli::Command> ViewRepositoryCommand() {
  auto cmd = cli::NewCommand("view [PROJECT/REPOSITORY]");
  cmd->Short("Get repository information")
      .Long("Get information of a particular repository in a project")
      .Example("  skelda repo view library/nginx");
  cmd->ArgCompletions(lookup::ProjectRepos());
  cmd->Run(RunWith(std::make_shared<RepoOptions>(), RunViewRepository));
  return cmd;
}

}  // namespace skelda::cmd::repository
