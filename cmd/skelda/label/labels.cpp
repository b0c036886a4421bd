// The `label` group command.
#include "cmd/skelda/label/labels.hpp"

namespace skelda::cmd::label {

std::unique_ptr<cli::Command> Label() {
  auto cmd = cli::NewCommand("label");
  cmd->Short("Manage labels in Skelda");
  cmd->Add(CreateLabelCmd());
  cmd->Add(DeleteLabelCmd());
  cmd->Add(ListLabelCmd());
  cmd->Add(UpdateLabelCmd());
  return cmd;
}

}  // namespace skelda::cmd::label
