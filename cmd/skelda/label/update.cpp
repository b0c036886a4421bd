// `label update`: the fetched label, changed by the given flags, then the label form.
#include "cmd/skelda/label/labels.hpp"

#include "cmd/skelda/lookup/label.hpp"
#include "cmd/skelda/run/update_flags.hpp"

namespace skelda::cmd::label {

namespace models = sdk::models;

namespace {

struct UpdateOptions {
  std::vector<std::string> args;  // none (chosen from the list) or the label name
  models::Label values;           // the flag values
  std::set<std::string> changed;  // the flags given on the command line
};

const UpdateFlagTable<models::Label> kUpdateFlags = {
    {"name", 'n', "Name of the label", [](models::Label& l) { return &l.Name; }},
    {"color", 0, "Color of the label.color is in hex value", [](models::Label& l) { return &l.Color; }},
    {"scope", 's', "Scope of the label. eg- g(global), p(specific project)", [](models::Label& l) { return &l.Scope; },
     nullptr, "g"},
    {"description", 'd', "Description of the label", [](models::Label& l) { return &l.Description; }},
};

Status RunUpdateLabel(CommandEnv& ctx, const UpdateOptions& opts) {
  int64_t id = 0;
  if (!opts.args.empty()) {
    SKELDA_ASSIGN_OR_RETURN(id, lookup::GetLabelIdByName(ctx, opts.args[0]), "failed to parse label id");
  } else {
    SKELDA_TRY(ctx.io.NeedTerminal("the label", "pass the label name as an argument"));
    SKELDA_ASSIGN_OR_RETURN(auto listed, lookup::ListLabelChoices(ctx), "failed to get label list");
    SKELDA_ASSIGN_OR_RETURN(id, lookup::GetLabelIdFromUser(ctx, listed));
  }
  auto api = ctx.Api();
  // Any failure to fetch the label reads as its absence.
  auto fetched = api ? sdk::client::GetLabelByID(*api, id) : Result<sdk::client::Response<models::Label>>(api.error());
  if (!fetched) return Error("label is not found", ErrorKind::kNotFound);
  models::Label label = LabelBody(fetched->Payload.Name, fetched->Payload.Color, fetched->Payload.Description,
                                  fetched->Payload.Scope);
  kUpdateFlags.Apply(label, opts.values, opts.changed);
  if (ctx.io.Interactive()) {
    SKELDA_TRY(LabelForm(ctx.io, label.Name, label.Color, label.Description));
  } else if (opts.changed.empty()) {
    // Without a terminal the flags stand in for the form.
    return ctx.io.NeedTerminal("the label's new values", "pass the values to change as flags (--name, --color, ...)");
  }
  SKELDA_RETURN_IF_ERROR(
      sdk::client::UpdateLabel(*api, id, LabelBody(label.Name, label.Color, label.Description, label.Scope)),
      "failed to update label");
  *ctx.io.out << "label updated successfully\n" << std::flush;
  return Ok();
}

}  // namespace

std::unique_ptr<cli::Command> UpdateLabelCmd() {
  auto opts = std::make_shared<UpdateOptions>();
  auto cmd = cli::NewCommand("update [LABEL_NAME]");
  cmd->Short("update label")
      .Example("  skelda label update stable --color \"#00ff00\"")
      .Args(cli::ArgRule::MaximumN(1));
  kUpdateFlags.Declare(*cmd, opts->values);
  cmd->Run(RunWithChanged(opts, RunUpdateLabel, kUpdateFlags));
  return cmd;
}

}  // namespace skelda::cmd::label
