// The `project config` group command.
#include "cmd/skelda/root/project/config/config.hpp"

namespace skelda::root::project::config {

std::unique_ptr<cli::Command> Config() {
  auto use_id = std::make_shared<bool>(false);
  auto cmd = cli::NewCommand("config");
  cmd->Short("Manage project configuration");
  cmd->PersistentBoolFlag(use_id.get(), "id", 0, false, "Use project ID instead of name");
  cmd->Add(UpdateConfigCommand(use_id));
  cmd->Add(ListConfigCommand(use_id));
  return cmd;
}

}  // namespace skelda::root::project::config
