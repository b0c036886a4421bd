// `label list`: one page of labels (global, or of one project with --scope p) as a table, or
// the whole result with -o.
#include "cmd/skelda/label/labels.hpp"
#include "cmd/skelda/lookup/label.hpp"

#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/list_flags.hpp"
#include "core/log.hpp"

namespace skelda::cmd::label {

constexpr char kGetLabelListFailed[] = "failed to get label list";

namespace {

struct ListOptions {
  cmd::ListFlags flags;  // page, page size, query, sort, scope and project id, all sent
};

Status RunListLabel(CommandEnv& ctx, const ListOptions& opts) {
  SKELDA_TRY(CheckPageSize(opts.flags));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetLabelListFailed);
  const ListFlags& f = opts.flags;
  // Page, page size and project id are always sent; an empty scope is the global one.
  // A project scope names the project by id: a 404 says it does not exist.
  SKELDA_ASSIGN_OR_RETURN(auto listed,
                          sdk::client::ListLabels(api, {.Page = f.page,
                                                        .PageSize = f.page_size,
                                                        .ProjectID = f.project_id,
                                                        .Scope = f.scope.empty() ? "g" : f.scope,
                                                        .Q = f.q,
                                                        .Sort = f.sort}),
                          [&](const Error& e) {
                            return Error::Wrap(kGetLabelListFailed,
                                               cmd::NotFoundAs(e, "project", std::to_string(f.project_id)));
                          });
  if (listed.Payload.empty() && ctx.format.empty()) {
    log::Info("No labels found");
    return Ok();
  }
  SKELDA_TRY(PrintResult(ctx, listed, [&] { return lookup::ListLabels(ctx.io, listed.Payload); }));
  TellMoreRows(ctx.io, f, listed.Payload.size(), listed.XTotalCount, "labels");
  return Ok();
}

}  // namespace

std::unique_ptr<cli::Command> ListLabelCmd() {
  auto opts = std::make_shared<ListOptions>();
  auto& f = opts->flags;
  auto cmd = cli::NewCommand("list");
  cmd->Short("list labels").Args(cli::ArgRule::Exactly(0));
  cmd->Int64Flag(&f.page, "page", 0, 1, "Page number")
      .Int64Flag(&f.page_size, "page-size", 0, 20, "Size of per page")
      .StringFlag(&f.q, "query", 'q', "", "Query string to query resources")
      .StringFlag(&f.scope, "scope", 's', "g", "default(global).'p' for project labels.Query scope of the label")
      .Int64Flag(&f.project_id, "projectid", 'i', 1, "project ID when query project labels")
      .StringFlag(&f.sort, "sort", 0, "", "Sort the label list in ascending or descending order");
  cmd->Run(RunWith(opts, RunListLabel));
  return cmd;
}

}  // namespace skelda::cmd::label
