// `label create`: from flags when the name and scope are given, else through the label form.
#include "cmd/skelda/label/labels.hpp"

namespace skelda::cmd::label {

constexpr char kCreateLabelFailed[] = "failed to create label";

namespace {

// The values of a new label, as the flags and the form fill them in.
struct CreateOptions {
  std::string Name;
  std::string Color;
  std::string Description;
  std::string Scope;
};

Status RunCreateLabel(CommandEnv& ctx, const CreateOptions& opts) {
  CreateOptions values = opts;
  if (values.Name.empty() || values.Scope.empty())
    SKELDA_TRY(LabelForm(ctx.io, values.Name, values.Color, values.Description));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kCreateLabelFailed);
  if (auto created =
          sdk::client::CreateLabel(api, LabelBody(values.Name, values.Color, values.Description, values.Scope));
      !created)
    return Error::Wrap(kCreateLabelFailed, created.error());
  *ctx.io.out << "Label " << values.Name << " created\n" << std::flush;
  return Ok();
}

}  // namespace

std::unique_ptr<cli::Command> CreateLabelCmd() {
  auto opts = std::make_shared<CreateOptions>();
  auto& v = *opts;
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
