// The `repo` group command and the project/repository choice its subcommands share.
#include "cmd/skelda/repository/repository.hpp"

#include "cmd/skelda/project/project_picker.hpp"
#include "cmd/skelda/repository/repository_picker.hpp"
#include "cmd/skelda/run/errors.hpp"

namespace skelda::cmd::repository {

std::unique_ptr<cli::Command> Repository() {
  auto cmd = cli::NewCommand("repo");
  cmd->Short("Manage repositories").Long("Manage repositories in Skelda context");
  cmd->Add(ListRepositoryCommand());
  cmd->Add(ViewRepositoryCommand());
  cmd->Add(DeleteRepositoryCommand());
  cmd->Add(SearchRepositoryCommand());
  return cmd;
}

Result<cmd::ProjectRepo> ProjectRepoFromArgs(Context& ctx, const std::vector<std::string>& args) {
  if (!args.empty()) {
    auto parsed = cmd::ParseProjectRepo(args[0]);
    if (!parsed) return Error::Wrap("failed to parse project/repo", parsed.error());
    // "p/" or "/r" would address the listing or no project at all.
    if (parsed->project.empty() || parsed->repo.empty())
      return Error("failed to parse project/repo: invalid project/repository format: " + args[0]);
    return parsed;
  }
  auto project = cmd::project::GetProjectNameFromUser(ctx);
  if (!project)
    return cmd::WrapServerMsg("failed to get project name", project.error());
  auto repo = cmd::repository::GetRepoNameFromUser(ctx, *project);
  if (!repo) return repo.error();
  return cmd::ProjectRepo{.project = *project, .repo = *repo};
}

}  // namespace skelda::cmd::repository
