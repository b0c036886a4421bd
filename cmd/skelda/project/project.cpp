// The `project` group command and the pieces its subcommands share.
#include "cmd/skelda/project/project.hpp"

#include "cmd/skelda/project/project_calls.hpp"
#include "cmd/skelda/project/config.hpp"
#include "cmd/skelda/project/project_picker.hpp"
#include "cmd/skelda/run/errors.hpp"

namespace skelda::cmd::project {

std::unique_ptr<cli::Command> Project() {
  auto cmd = cli::NewCommand("project");
  cmd->Short("Manage projects and assign resources to them")
      .Long("Manage projects in Skelda")
      .Example("  skelda project list");
  cmd->Add(CreateProjectCommand());
  cmd->Add(DeleteProjectCommand());
  cmd->Add(ListProjectCommand());
  cmd->Add(ViewCommand());
  cmd->Add(LogsCommand());
  cmd->Add(config::Config());
  cmd->Add(SearchProjectCommand());
  return cmd;
}

Result<std::string> ExistingProjectName(Context& ctx, const std::vector<std::string>& args) {
  auto name = cmd::project::ProjectNameFromArgs(ctx, args);
  if (!name) return args.empty() ? cmd::WrapServerMsg("failed to get project name", name.error()) : name.error();
  auto exists = cmd::project::CheckProject(ctx.client, *name);
  if (!exists)
    return Error::WrapText("failed to find project: " + cmd::ParseSkeldaErrorMsg(exists.error()) + " ",
                           exists.error());
  if (!*exists) return Error("project " + *name + " does not exist", ErrorKind::kNotFound);
  return name;
}

}  // namespace skelda::cmd::project
