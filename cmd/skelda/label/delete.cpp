// `label delete`: one label, by name or chosen from the list.
#include "cmd/skelda/label/labels.hpp"

#include "cmd/skelda/label/label_calls.hpp"
#include "cmd/skelda/label/label_picker.hpp"
#include "cmd/skelda/run/errors.hpp"

namespace skelda::cmd::label {

Status RunDeleteLabel(Context& ctx, const DeleteOptions& opts) {
  int64_t id = 0;
  if (!opts.args.empty()) {
    auto found = cmd::label::GetLabelIdByName(ctx.client, opts.args[0]);
    if (!found) return cmd::WrapServerMsg("failed to get label id", found.error());
    id = *found;
  } else {
    SKELDA_TRY(ctx.io.NeedTerminal("the label", "pass the label name as an argument"));
    // The choice is among the global labels, whatever --scope says.
    auto listed = cmd::label::ListLabel(ctx.client);
    if (!listed) return cmd::WrapServerMsg("failed to get label list", listed.error());
    auto chosen = cmd::label::GetLabelIdFromUser(ctx, listed->Payload);
    if (!chosen) return chosen.error();
    id = *chosen;
  }
  if (Status deleted = cmd::label::DeleteLabel(ctx.client, id); !deleted)
    return cmd::WrapServerMsg("failed to delete label", deleted.error());
  *ctx.io.out << "label deleted successfully\n" << std::flush;
  return Ok();
}

std::unique_ptr<cli::Command> DeleteLabelCmd() {
  auto opts = std::make_shared<DeleteOptions>();
  auto cmd = cli::NewCommand("delete");
  cmd->Short("delete label").Example("skelda label delete [labelname]").Args(cli::ArgRule::MaximumN(1));
  cmd->StringFlag(&opts->scope, "scope", 's', "g", "default(global).'p' for project labels.Query scope of the label");
  cmd->Run(RunWith(opts, RunDeleteLabel));
  return cmd;
}

}  // namespace skelda::cmd::label
