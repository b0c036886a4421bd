// `label create`: from flags when the name and scope are given, else through the create form.
#include "cmd/skelda/label/labels.hpp"

#include "cmd/skelda/label/label_calls.hpp"

namespace skelda::cmd::label {

Status RunCreateLabel(Context& ctx, const CreateOptions& opts) {
  cmd::label::CreateView values = opts.values;
  if (values.Name.empty() || values.Scope.empty()) SKELDA_TRY(cmd::label::CreateLabelView(ctx.io, values));
  if (Status created = cmd::label::CreateLabel(ctx.client, values.Name, values.Color, values.Description, values.Scope);
      !created)
    return Error::Wrap("failed to create label", created.error());
  *ctx.io.out << "Label " << values.Name << " created\n" << std::flush;
  return Ok();
}

std::unique_ptr<cli::Command> CreateLabelCmd() {
  auto opts = std::make_shared<CreateOptions>();
  auto& v = opts->values;
  auto cmd = cli::NewCommand("create");
  cmd->Short("create label")
      .Long("create label in skelda")
      .Example("skelda label create")
      .Args(cli::ArgRule::Exactly(0));
  cmd->StringFlag(&v.Name, "name", 'n', "", "Name of the label")
      .StringFlag(&v.Color, "color", 0, "#FFFFFF", "Color of the label.color is in hex value")
      .StringFlag(&v.Scope, "scope", 's', "g", "Scope of the label. eg- g(global), p(specific project)")
      .StringFlag(&v.Description, "description", 'd', "", "Description of the label");
  cmd->Run(RunWith(opts, RunCreateLabel));
  return cmd;
}

}  // namespace skelda::cmd::label
