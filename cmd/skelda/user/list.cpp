// `user list`: one page of users, or every page with page size 0; a table, or the users with -o.
#include "cmd/skelda/run/format.hpp"
#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/user/user.hpp"
#include "core/log.hpp"
#include "tui/progress.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::user {

namespace tablelist = tui::tablelist;

namespace {

// ID, name, administrator, email, registration time; drawn once.
Status ListUsers(IOStreams& io, const std::vector<sdk::models::UserResp>& users) {
  const auto now = std::chrono::system_clock::now();
  std::vector<tablelist::Row> rows;
  rows.reserve(users.size());
  for (const auto& u : users) {
    auto created = cmd::FormatCreatedTime(u.CreationTime.String(), now);
    rows.push_back(
        {std::to_string(u.UserID), u.Username, u.SysadminFlag ? "Yes" : "No", u.Email, created ? *created : ""});
  }
  return tablelist::ListTable(
      io, {{"ID", 4}, {"Name", 16}, {"Administrator", 16}, {"Email", 24}, {"Registration Time", 16}}, std::move(rows));
}

}  // namespace

Status RunListUser(Context& ctx, const ListOptions& opts) {
  SKELDA_TRY(CheckPageSize(opts.flags));
  std::vector<sdk::models::UserResp> users;
  if (opts.flags.PageSize == 0) {
    tui::ProgressLine progress(ctx.io, "Listing users", "pages");
    auto all = ListAllUsers(ctx.client, [&](int64_t done, int64_t total) { progress.Update(done, total); });
    progress.Done();
    if (!all) return UserFailure("failed to list users", all.error());
    users = std::move(*all);
  } else {
    const ListFlags& f = opts.flags;
    auto api = ctx.Api();
    if (!api) return UserFailure("failed to list users", api.error());
    auto page = sdk::client::ListUsers(*api, {.Page = f.Page, .PageSize = f.PageSize, .Q = f.Q, .Sort = f.Sort});
    if (!page) return UserFailure("failed to list users", page.error());
    users = std::move(page->Payload);
  }
  if (users.empty()) {
    log::Info("No users found");
    return Ok();
  }
  return PrintResult(ctx, users, [&] { return ListUsers(ctx.io, users); });
}

std::unique_ptr<cli::Command> UserListCmd() {
  auto opts = std::make_shared<ListOptions>();
  auto& f = opts->flags;
  auto cmd = cli::NewCommand("list");
  cmd->Short("List users").Aliases({"ls"}).Args(cli::ArgRule::Exactly(0));
  cmd->Int64Flag(&f.Page, "page", 'p', 1, "Page number")
      .Int64Flag(&f.PageSize, "page-size", 'n', 0, "Size of per page (0 to fetch all)")
      .StringFlag(&f.Q, "query", 'q', "", "Query string to query resources")
      .StringFlag(&f.Sort, "sort", 's', "", "Sort the resource list in ascending or descending order");
  cmd->Run(RunWith(opts, RunListUser));
  return cmd;
}

}  // namespace skelda::cmd::user
