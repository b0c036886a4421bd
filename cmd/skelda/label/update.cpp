// `label update`: the fetched label, changed by the given flags, then the update form.
#include "cmd/skelda/label/labels.hpp"

#include "cmd/skelda/label/label_calls.hpp"
#include "cmd/skelda/label/label_picker.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/label/update_view.hpp"

namespace skelda::cmd::label {

namespace models = sdk::models;

namespace {

struct UpdateFlag {
  const char* name;
  char shorthand;
  const char* def;
  const char* help;
  std::string models::Label::*member;
};

const UpdateFlag kUpdateFlags[] = {
    {"name", 'n', "", "Name of the label", &models::Label::Name},
    {"color", 0, "", "Color of the label.color is in hex value", &models::Label::Color},
    {"scope", 's', "g", "Scope of the label. eg- g(global), p(specific project)", &models::Label::Scope},
    {"description", 'd', "", "Description of the label", &models::Label::Description},
};

}  // namespace

void ApplyUpdateFlags(models::Label& target, const models::Label& flags, const std::set<std::string>& changed) {
  for (const UpdateFlag& f : kUpdateFlags)
    if (changed.contains(f.name)) target.*f.member = flags.*f.member;
}

Status RunUpdateLabel(Context& ctx, const UpdateOptions& opts) {
  int64_t id = 0;
  if (!opts.args.empty()) {
    auto found = cmd::label::GetLabelIdByName(ctx.client, opts.args[0]);
    if (!found) return Error::Wrap("failed to parse label id", found.error());
    id = *found;
  } else {
    SKELDA_TRY(ctx.io.NeedTerminal("the label", "pass the label name as an argument"));
    auto listed = cmd::label::ListLabel(ctx.client);
    if (!listed) return Error::Wrap("failed to get label list", listed.error());
    auto chosen = cmd::label::GetLabelIdFromUser(ctx, listed->Payload);
    if (!chosen) return chosen.error();
    id = *chosen;
  }
  auto fetched = cmd::label::GetLabel(ctx.client, id);
  if (!fetched) return Error("label is not found", ErrorKind::kNotFound);
  models::Label label;
  label.Name = fetched->Name;
  label.Color = fetched->Color;
  label.Description = fetched->Description;
  label.Scope = fetched->Scope;
  ApplyUpdateFlags(label, opts.values, opts.changed);
  if (ctx.io.Interactive()) {
    SKELDA_TRY(cmd::label::UpdateLabelView(ctx.io, label));
  } else if (opts.changed.empty()) {
    // Without a terminal the flags stand in for the form.
    return ctx.io.NeedTerminal("the label's new values", "pass the values to change as flags (--name, --color, ...)");
  }
  if (Status updated = cmd::label::UpdateLabel(ctx.client, label, id); !updated)
    return Error::Wrap("failed to update label", updated.error());
  *ctx.io.out << "label updated successfully\n" << std::flush;
  return Ok();
}

std::unique_ptr<cli::Command> UpdateLabelCmd() {
  auto opts = std::make_shared<UpdateOptions>();
  auto cmd = cli::NewCommand("update");
  cmd->Short("update label").Example("skelda label update [labelname]").Args(cli::ArgRule::MaximumN(1));
  for (const UpdateFlag& f : kUpdateFlags)
    cmd->StringFlag(&(opts->values.*f.member), f.name, f.shorthand, f.def, f.help);
  cmd->Run(RunWithChanged(opts, RunUpdateLabel, kUpdateFlags));
  return cmd;
}

}  // namespace skelda::cmd::label
