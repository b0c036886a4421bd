// `repo search`: the repositories whose names match a query.
#include "cmd/skelda/repository/repository.hpp"

#include "sdk/v2.0/search.hpp"
#include "cmd/skelda/repository/search_view.hpp"

namespace skelda::cmd::repository {

constexpr char kGetRepositoriesFailed[] = "failed to get repositories";

Status RunSearchRepository(CommandEnv& ctx, const SearchOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetRepositoriesFailed);
  SKELDA_ASSIGN_OR_RETURN(auto found, sdk::client::Search(api, opts.args.at(0)), kGetRepositoriesFailed);
  return PrintResult(ctx, found, [&] { return SearchRepositories(ctx.io, found.Payload.Repositories); });
}

std::unique_ptr<cli::Command> SearchRepositoryCommand() {
  auto cmd = cli::NewCommand("search NAME");
  cmd->Short("search repository based on their names").Args(cli::ArgRule::Exactly(1));
  cmd->Run(RunWith(std::make_shared<SearchOptions>(), RunSearchRepository));
  return cmd;
}

}  // namespace skelda::cmd::repository
