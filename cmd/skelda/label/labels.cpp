// The `label` group command and the record its create and update send.
#include "cmd/skelda/label/labels.hpp"


namespace skelda::cmd::label {

// Assembles the label group and holds the steps its subcommands share. A command gets an id either
// from a name, through GetLabelIdByName, or from the user, by passing the labels of
// ListLabelChoices to GetLabelIdFromUser. ListLabels prints the rows that ListLabelRows builds,
// and LabelBody makes the record to send.
std::unique_ptr<cli::Command> Label() {
  auto cmd = cli::NewCommand("label");
  cmd->Short("Manage labels in Skelda");
  cmd->Add(CreateLabelCmd());
  cmd->Add(DeleteLabelCmd());
  cmd->Add(ListLabelCmd());
  cmd->Add(UpdateLabelCmd());
  return cmd;
}

// Starts from a fresh record, so an update that passes fetched values through here leaves the
// label's id and creation time unset in the body.
sdk::models::Label LabelBody(const std::string& name, const std::string& color, const std::string& description,
                             const std::string& scope) {
  sdk::models::Label l;
  l.Name = name;
  l.Color = color;
  l.Description = description;
  l.Scope = scope;
  return l;
}

}  // namespace skelda::cmd::label
