// `project search`: the projects whose names match a query.
#include "cmd/skelda/project/project.hpp"

#include "sdk/v2.0/search.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/project/list_view.hpp"

namespace skelda::cmd::project {

constexpr cmd::ServerWords kGetProjectsFailed{"failed to get projects"};

Status RunSearchProject(CommandEnv& ctx, const SearchOptions& opts) {
  const std::string& query = opts.args.at(0);
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetProjectsFailed);
  SKELDA_ASSIGN_OR_RETURN(auto found, sdk::client::Search(api, query), kGetProjectsFailed);
  if (found.Payload.Projects.empty()) return Error("No projects found with name similar to : " + query);
  return PrintResult(ctx, found, [&] { return ListProjects(ctx.io, found.Payload.Projects); });
}

std::unique_ptr<cli::Command> SearchProjectCommand() {
  auto opts = std::make_shared<SearchOptions>();
  auto cmd = cli::NewCommand("search NAME");
  cmd->Short("search project based on their names").Args(cli::ArgRule::Exactly(1));
  cmd->Run(RunWith(opts, RunSearchProject));
  return cmd;
}

}  // namespace skelda::cmd::project
