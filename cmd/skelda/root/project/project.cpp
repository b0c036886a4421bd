// The `project` group command and the pieces its subcommands share.
#include "cmd/skelda/root/project/project.hpp"

#include "api/project.hpp"
#include "cmd/skelda/root/project/config/config.hpp"
#include "prompt/project.hpp"
#include "utils/errors.hpp"

namespace skelda::root::project {

// Assembles the project command from its subcommands and supplies the name lookup that some of
// them share. The lookup settles on one name, from the argument or a prompt, and confirms it with
// the server, so its callers can go straight to their own request.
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

Result<std::string> ExistingProjectName(const std::vector<std::string>& args, IOStreams& io) {
  std::string name;
  if (!args.empty()) {
    name = args[0];
    // An empty name would check and fetch the project listing instead of a project.
    if (name.empty()) return Error("project name cannot be empty");
  } else {
    auto chosen = prompt::GetProjectNameFromUser(io);
    if (!chosen) return utils::WrapServerMsg("failed to get project name", chosen.error());
    name = *chosen;
  }
  // Two different failures follow: the check itself may fail, which is wrapped with the server's
  // message, or it may succeed and answer false, which means there is no such project.
  auto exists = api::CheckProject(name);
  if (!exists) return Error::WrapText("failed to find project: " + utils::ParseSkeldaErrorMsg(exists.error()) + " ",
                                  exists.error());
  if (!*exists) return Error("project " + name + " does not exist");
  return name;
}

}  // namespace skelda::root::project
