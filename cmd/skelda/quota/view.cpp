// `quota view`: one quota, by its id, its project's name or id, or picked.
#include "cmd/skelda/quota/quota.hpp"

namespace skelda::cmd::quota {

namespace {

struct ViewOptions {
  std::vector<std::string> args;  // none or a quota id
  ListQuotaFlags flags;            // Reference: a project name; ReferenceID: a project id
};

Status RunViewQuota(CommandEnv& ctx, const ViewOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto quota, GetQuotaFromUser(ctx, opts.args, opts.flags), "error");
  return PrintResult(ctx, quota, [&] { return ListQuotas(ctx.io, {quota}); });
}

}  // namespace

std::unique_ptr<cli::Command> ViewQuotaCommand() {
  auto opts = std::make_shared<ViewOptions>();
  auto cmd = cli::NewCommand("view [quotaID]");
  cmd->FormatFailure("failed to get quota list");
  cmd->Short("get quota by quota ID").Args(cli::ArgRule::MaximumN(1));
  AddProjectFlags(*cmd, opts->flags);
  cmd->Run(RunWith(opts, RunViewQuota));
  return cmd;
}

}  // namespace skelda::cmd::quota
