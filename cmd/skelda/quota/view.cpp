// `quota view`: one quota, by its id, its project's name or id, or picked.
#include "cmd/skelda/quota/quota.hpp"

#include "cmd/skelda/quota/list_view.hpp"

namespace skelda::cmd::quota {

Status RunViewQuota(Context& ctx, const ViewOptions& opts) {
  auto quota = GetQuotaFromUser(ctx, opts.args, opts.flags);
  if (!quota) return Error::Wrap("error", quota.error());
  if (!ctx.format.empty()) {
    if (auto printed = cmd::PrintFormat(*quota, ctx.format, ctx.io); !printed)
      return Error::Wrap("failed to get quota list", printed.error());
    return Ok();
  }
  return cmd::quota::ListQuotas(ctx.io, {*quota});
}

std::unique_ptr<cli::Command> ViewQuotaCommand() {
  auto opts = std::make_shared<ViewOptions>();
  auto cmd = cli::NewCommand("view [quotaID]");
  cmd->Short("get quota by quota ID").Args(cli::ArgRule::MaximumN(1));
  AddProjectFlags(*cmd, opts->flags);
  cmd->Run(RunWith(opts, RunViewQuota));
  return cmd;
}

}  // namespace skelda::cmd::quota
