// The `project config` group command.
#include "cmd/skelda/root/project/config/config.hpp"

#include "prompt/project.hpp"

namespace skelda::root::project::config {

// Builds the config group and resolves which project its subcommands act on. One shared bool backs
// the persistent --id flag and is handed to both subcommands, so they must read it when they run,
// after parsing, and not while the tree is built.
std::unique_ptr<cli::Command> Config() {
  auto use_id = std::make_shared<bool>(false);
  auto cmd = cli::NewCommand("config");
  cmd->Short("Manage project configuration");
  cmd->PersistentBoolFlag(use_id.get(), "id", 0, false, "Use project ID instead of name");
  cmd->Add(UpdateConfigCommand(use_id));
  cmd->Add(ListConfigCommand(use_id));
  return cmd;
}

// Takes the first argument, with use_id telling whether it is an ID, or else asks the user;
// pick_failure is the caller's prefix for a failed choice.
Result<ProjectRef> ProjectFromArgs(const std::vector<std::string>& args, bool use_id, IOStreams& io,
                                   const std::string& pick_failure) {
  if (!args.empty()) {
    if (args[0].empty()) return Error("project name or ID cannot be empty");
    return ProjectRef{args[0], use_id};
  }
  auto chosen = prompt::GetProjectNameFromUser(io);
  if (!chosen) return Error::Wrap(pick_failure, chosen.error());
  return ProjectRef{*chosen, false};  // the picker gives a name
}

}  // namespace skelda::root::project::config
