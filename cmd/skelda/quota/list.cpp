// `quota list`: one listing request with the flags as given, as a table or the whole result.
#include "cmd/skelda/quota/quota.hpp"

#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/run/listing.hpp"

namespace skelda::cmd::quota {

constexpr char kGetQuotaListFailed[] = "failed to get quota list";

namespace {

// Runs the listing in one of two ways, chosen by the page size. ListQuotaCommand binds the flags
// to a ListOptions; RunListQuota checks the page size, then hands 0 to PrintAllQuotas, which walks
// through all pages, and sends other sizes as one ListQuotas request. Both ways word a failed
// request as "failed to get quota list".
struct ListOptions {
  ListQuotaFlags flags;
};

// Every page with the sort and the reference filters, printed as it arrives; -o prints the list
// response record of the whole listing.
Status PrintAllQuotas(CommandEnv& ctx, const ListQuotaFlags& f) {
  const auto now = ctx.Now();
  const Listing<sdk::models::Quota> listing{
      .columns = ListQuotaColumns(),
      .row = [now](const sdk::models::Quota& q) { return QuotaRow(q, now); },
      .no_row = kRefNotExpected,
      .progress = "Listing quotas",
      .record = true};
  return PrintListing<sdk::models::Quota>(
      ctx, listing,
      [&](const auto& sink, const sdk::client::CallOptions& call) -> Status {
        SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
        return sdk::client::ListQuotaPages(
            api, {.Sort = f.sort, .Reference = f.reference, .ReferenceID = f.reference_id}, sink, call);
      },
      [](const Error& e) { return Error::Wrap(kGetQuotaListFailed, e); });
}

Status RunListQuota(CommandEnv& ctx, const ListOptions& opts) {
  SKELDA_TRY(CheckPageSize(cmd::ListFlags{.page_size = opts.flags.page_size}));
  if (opts.flags.page_size == 0) return PrintAllQuotas(ctx, opts.flags);
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetQuotaListFailed);
  const ListQuotaFlags& f = opts.flags;
  SKELDA_ASSIGN_OR_RETURN(auto listed,
                          sdk::client::ListQuotas(api, {.Page = f.page,
                                                        .PageSize = f.page_size,
                                                        .Sort = f.sort,
                                                        .Reference = f.reference,
                                                        .ReferenceID = f.reference_id}),
                          kGetQuotaListFailed);
  return PrintResult(ctx, listed, [&] { return ListQuotas(ctx.io, listed.Payload); });
}

}  // namespace

std::unique_ptr<cli::Command> ListQuotaCommand() {
  auto opts = std::make_shared<ListOptions>();
  auto cmd = cli::NewCommand("list");
  cmd->FormatFailure(kGetQuotaListFailed);
  cmd->Short("list quotas").Long("list quotas specified for each project");
  cmd->Int64Flag(&opts->flags.page, "page", 0, 1, "Page number")
      .Int64Flag(&opts->flags.page_size, "page-size", 0, 0, "Size of per page (use 0 to fetch all)")
      .StringFlag(&opts->flags.reference, "ref", 0, "", "Reference type of quota")
      .StringFlag(&opts->flags.reference_id, "refid", 0, "", "Reference ID of quota")
      .StringFlag(&opts->flags.sort, "sort", 0, "", "Sort the resource list in ascending or descending order");
  cmd->Run(RunWith(opts, RunListQuota));
  return cmd;
}

}  // namespace skelda::cmd::quota
