// The `tag immutable` group command and how its subcommands find their project.
#include "cmd/skelda/tag/immutable.hpp"

#include "cmd/skelda/project/project_picker.hpp"
#include "cmd/skelda/run/errors.hpp"

namespace skelda::cmd::tag::immutable {

std::unique_ptr<cli::Command> Immutable() {
  auto cmd = cli::NewCommand("immutable");
  cmd->Short("Manage Immutability rules in the project")
      .Long("Manage Immutability rules in the project in Skelda")
      .Example("skelda tag immutable");
  cmd->Add(CreateImmutableCommand());
  cmd->Add(ListImmutableCommand());
  cmd->Add(DeleteImmutableCommand());
  return cmd;
}

Result<std::string> RuleProjectName(Context& ctx, const std::vector<std::string>& args) {
  auto name = cmd::project::ProjectNameFromArgs(ctx, args);
  if (!name && args.empty()) return cmd::WrapServerMsg("failed to get project name", name.error());
  return name;
}

}  // namespace skelda::cmd::tag::immutable
