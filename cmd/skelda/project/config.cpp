// The `project config` group command.
#include "cmd/skelda/project/config.hpp"

#include "cmd/skelda/project/project_picker.hpp"

namespace skelda::cmd::project::config {

std::unique_ptr<cli::Command> Config() {
  auto use_id = std::make_shared<bool>(false);
  auto cmd = cli::NewCommand("config");
  cmd->Short("Manage project configuration");
  cmd->PersistentBoolFlag(use_id.get(), "id", 0, false, "Use project ID instead of name");
  cmd->Add(UpdateConfigCommand(use_id));
  cmd->Add(ListConfigCommand(use_id));
  return cmd;
}

Result<ProjectRef> ProjectFromArgs(Context& ctx, const std::vector<std::string>& args, bool use_id,
                                   const std::string& pick_failure) {
  auto name = cmd::project::ProjectNameFromArgs(ctx, args, "project name or ID cannot be empty");
  if (!name) return args.empty() ? Error::Wrap(pick_failure, name.error()) : name.error();
  return ProjectRef{*name, !args.empty() && use_id};  // the picker gives a name
}

}  // namespace skelda::cmd::project::config
