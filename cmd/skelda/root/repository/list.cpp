// `repo list`: the repositories of a project as a table, or the whole result with -o.
#include "cmd/skelda/root/repository/repository.hpp"

#include "cmd/skelda/root/list_flags.hpp"

#include "api/repository.hpp"
#include "core/log.hpp"
#include "prompt/project.hpp"
#include "utils/config.hpp"
#include "utils/errors.hpp"
#include "utils/output.hpp"
#include "views/repository/list/list.hpp"

namespace skelda::root::repository {

Status RunListRepository(const ListOptions& opts, IOStreams& io) {
  if (opts.flags.PageSize > 100) return Error("page size should be less than or equal to 100");
  std::string project;
  if (!opts.args.empty()) {
    project = opts.args[0];
    if (project.empty()) return Error("project name cannot be empty");
  } else {
    auto chosen = prompt::GetProjectNameFromUser(io);
    if (!chosen)
      return utils::WrapServerMsg("failed to get project name", chosen.error());
    project = *chosen;
  }
  auto listed = api::ListRepository(project, false, opts.flags);
  if (!listed) return Error::Wrap("failed to list repositories", listed.error());
  if (listed->Payload.empty()) {
    log::Info("No repositories found");
    return Ok();
  }
  if (std::string format = utils::OutputFormat(); !format.empty()) return utils::PrintFormat(*listed, format, io);
  views::repository::ListRepositories(io, listed->Payload);
  return Ok();
}

std::unique_ptr<cli::Command> ListRepositoryCommand() {
  auto opts = std::make_shared<ListOptions>();
  auto& f = opts->flags;
  auto cmd = cli::NewCommand("list");
  cmd->Short("list repositories within a project")
      .Long("Get information of all repositories in a project")
      .Example("  skelda repo list <project_name>")
      .Args(cli::ArgRule::MaximumN(1));
  AddListFlags(*cmd, f);
  cmd->Run([opts](cli::Invocation& inv) {
    opts->args = inv.args;
    return RunListRepository(*opts, inv.io);
  });
  return cmd;
}

}  // namespace skelda::root::repository
