// `tag immutable delete`: one rule of a project, chosen from its rules.
#include "cmd/skelda/tag/immutable.hpp"

#include "cmd/skelda/lookup/immutable.hpp"
#include "cmd/skelda/run/confirm.hpp"

namespace skelda::cmd::tag::immutable {

Status RunDeleteImmutable(CommandEnv& ctx, const DeleteOptions& opts) {
  auto project = RuleProjectName(ctx, opts.args);
  if (!project) return project.error();
  auto id = GetImmutableTagRule(ctx, *project);
  if (!id) return id.error();
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to delete immutable tag rules", api.error());
  if (auto deleted = lookup::DeleteImmutable(*api, *project, *id); !deleted)
    return Error::Wrap("failed to delete immutable tag rules", deleted.error());
  return Ok();
}

std::unique_ptr<cli::Command> DeleteImmutableCommand() {
  auto opts = std::make_shared<DeleteOptions>();
  auto cmd = cli::NewCommand("delete");
  cmd->Short("delete immutable rule").Args(cli::ArgRule::MaximumN(1));
  cmd::YesFlag(*cmd, &opts->yes);
  cmd->Run(RunWith(opts, RunDeleteImmutable));
  return cmd;
}

}  // namespace skelda::cmd::tag::immutable
