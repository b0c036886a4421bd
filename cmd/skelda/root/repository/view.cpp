// `repo view`: one repository, named PROJECT/REPOSITORY or chosen from lists.
#include "cmd/skelda/root/repository/repository.hpp"

#include "api/repository.hpp"
#include "utils/config.hpp"
#include "utils/output.hpp"
#include "views/repository/view/view.hpp"

namespace skelda::root::repository {

// Shows one repository: ProjectRepoFromArgs yields the project and repository pair, and both parts
// go into the request. Its error is returned unwrapped, whereas a failed request gets its own
// prefix. The output format, if set, takes the whole response instead of the view.
Status RunViewRepository(const RepoOptions& opts, IOStreams& io) {
  auto target = ProjectRepoFromArgs(opts.args, io);
  if (!target) return target.error();
  auto got = api::RepoView(target->project, target->repo);
  if (!got) return Error::Wrap("failed to get repository information", got.error());
  if (std::string format = utils::OutputFormat(); !format.empty()) return utils::PrintFormat(*got, format, io);
  views::repository::ViewRepository(io, got->Payload);
  return Ok();
}

std::unique_ptr<cli::Command> ViewRepositoryCommand() {
  auto cmd = cli::NewCommand("view");
  cmd->Short("Get repository information")
      .Long("Get information of a particular repository in a project")
      .Example("  skelda repo view <project_name>/<repo_name>");
  // The arguments go through whole; ProjectRepoFromArgs decides between splitting the first one
  // and prompting.
  cmd->Run([](cli::Invocation& inv) { return RunViewRepository({.args = inv.args}, inv.io); });
  return cmd;
}

}  // namespace skelda::root::repository
