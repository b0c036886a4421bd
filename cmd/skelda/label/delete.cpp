// `label delete`: one label, by name or chosen from the list.
#include "cmd/skelda/label/labels.hpp"

#include "cmd/skelda/lookup/label.hpp"
#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/run/errors.hpp"

namespace skelda::cmd::label {

constexpr cmd::ServerWords kDeleteLabelFailed{"failed to delete label"};

namespace {

struct DeleteOptions {
  std::vector<std::string> args;  // none (chosen from the list) or the label name
  std::string scope;
  bool yes = false;  // do not ask on a terminal
};

Status RunDeleteLabel(CommandEnv& ctx, const DeleteOptions& opts) {
  int64_t id = 0;
  if (!opts.args.empty()) {
    SKELDA_ASSIGN_OR_RETURN(id, lookup::GetLabelIdByName(ctx, opts.args[0]), cmd::ServerWords{"failed to get label id"});
    SKELDA_TRY(cmd::ConfirmDeletion(ctx, opts.yes, "label " + cmd::QuotedNames({opts.args[0]})));
  } else {
    SKELDA_TRY(ctx.io.NeedTerminal("the label", "pass the label name as an argument"));
    // The choice is among the global labels, whatever --scope says.
    SKELDA_ASSIGN_OR_RETURN(auto listed, lookup::ListLabelChoices(ctx), cmd::ServerWords{"failed to get label list"});
    SKELDA_ASSIGN_OR_RETURN(id, lookup::GetLabelIdFromUser(ctx, listed));
  }
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kDeleteLabelFailed);
  SKELDA_RETURN_IF_ERROR(sdk::client::DeleteLabel(api, id), kDeleteLabelFailed);
  *ctx.io.out << "label deleted successfully\n" << std::flush;
  return Ok();
}

}  // namespace

std::unique_ptr<cli::Command> DeleteLabelCmd() {
  auto opts = std::make_shared<DeleteOptions>();
  auto cmd = cli::NewCommand("delete [LABEL_NAME]");
  cmd->Short("delete label").Example("  skelda label delete stable").Args(cli::ArgRule::MaximumN(1));
  cmd->StringFlag(&opts->scope, "scope", 's', "g", "default(global).'p' for project labels.Query scope of the label");
  cmd::YesFlag(*cmd, &opts->yes);
  cmd->ArgCompletions(lookup::Labels());
  cmd->Run(RunWith(opts, RunDeleteLabel));
  return cmd;
}

}  // namespace skelda::cmd::label
