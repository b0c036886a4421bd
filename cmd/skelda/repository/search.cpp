// `repo search`: the repositories whose names match a query.
#include "cmd/skelda/repository/repository.hpp"

#include "sdk/v2.0/search.hpp"
#include "cmd/skelda/repository/search_view.hpp"

namespace skelda::cmd::repository {

Status RunSearchRepository(CommandEnv& ctx, const SearchOptions& opts) {
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to get repositories", api.error());
  auto found = sdk::client::Search(*api, opts.args.at(0));
  if (!found) return Error::Wrap("failed to get repositories", found.error());
  return PrintResult(ctx, *found,
                     [&] { return SearchRepositories(ctx.io, found->Payload.Repositories); });
}

std::unique_ptr<cli::Command> SearchRepositoryCommand() {
  auto cmd = cli::NewCommand("search");
  cmd->Short("search repository based on their names").Args(cli::ArgRule::Exactly(1));
  cmd->Run(RunWith(std::make_shared<SearchOptions>(), RunSearchRepository));
  return cmd;
}

}  // namespace skelda::cmd::repository
