// `tag immutable delete`: one rule of a project, chosen from its rules.
#include "cmd/skelda/tag/immutable.hpp"

#include "cmd/skelda/run/confirm.hpp"

namespace skelda::cmd::tag::immutable {

constexpr char kDeleteImmutableTagRulesFailed[] = "failed to delete immutable tag rules";

Status RunDeleteImmutable(Context& ctx, const DeleteOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto project, RuleProjectName(ctx, opts.args));
  SKELDA_ASSIGN_OR_RETURN(auto id, GetImmutableTagRule(ctx, project));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kDeleteImmutableTagRulesFailed);
  SKELDA_RETURN_IF_ERROR(DeleteImmutable(api, project, id), kDeleteImmutableTagRulesFailed);
  Report(ctx.io, "immutable rule deleted successfully");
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
