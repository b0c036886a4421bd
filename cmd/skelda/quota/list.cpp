// `quota list`: one listing request with the flags as given, as a table or the whole result.
#include "cmd/skelda/quota/quota.hpp"

#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/quota/list_view.hpp"

namespace skelda::cmd::quota {

Status RunListQuota(Context& ctx, const ListOptions& opts) {
  SKELDA_TRY(CheckPageSize(cmd::ListFlags{.PageSize = opts.flags.PageSize}));
  auto listed = cmd::quota::ListQuota(ctx.client, opts.flags);
  if (!listed) return Error::Wrap("failed to get quota list", listed.error());
  if (!ctx.format.empty()) {
    if (auto printed = cmd::PrintFormat(*listed, ctx.format, ctx.io); !printed)
      return Error::Wrap("failed to get quota list", printed.error());
    return Ok();
  }
  return cmd::quota::ListQuotas(ctx.io, listed->Payload);
}

std::unique_ptr<cli::Command> ListQuotaCommand() {
  auto opts = std::make_shared<ListOptions>();
  auto cmd = cli::NewCommand("list");
  cmd->Short("list quotas").Long("list quotas specified for each project");
  cmd->Int64Flag(&opts->flags.Page, "page", 0, 1, "Page number")
      .Int64Flag(&opts->flags.PageSize, "page-size", 0, 0, "Size of per page (use 0 to fetch all)")
      .StringFlag(&opts->flags.Reference, "ref", 0, "", "Reference type of quota")
      .StringFlag(&opts->flags.ReferenceID, "refid", 0, "", "Reference ID of quota")
      .StringFlag(&opts->flags.Sort, "sort", 0, "", "Sort the resource list in ascending or descending order");
  cmd->Run(RunWith(opts, RunListQuota));
  return cmd;
}

}  // namespace skelda::cmd::quota
