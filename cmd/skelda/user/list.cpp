// `user list`: one page of users, or every page with page size 0; a table, or the users with -o.
#include "encode/format.hpp"
#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/run/listing.hpp"
#include "cmd/skelda/user/user.hpp"
#include "core/log.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::user {

constexpr char kListUsersFailed[] = "failed to list users";

namespace tablelist = tui::tablelist;

namespace {

// Lists users in one of two modes chosen by the page size. A nonzero size fetches a single page
// and passes it to PrintResult, while size 0 hands a page-by-page fetch to PrintListing. Both
// modes build their table from UserColumns and UserRow, so the order of columns and cells must
// change together. Request failures in both modes are worded by UserFailure with the same prefix.
std::vector<tablelist::Column> UserColumns() {
  return {{"ID", 4}, {"Name", 16}, {"Administrator", 16}, {"Email", 24}, {"Registration Time", 16}};
}

// ID, name, administrator, email, registration time.
tablelist::Row UserRow(const sdk::models::UserResp& u, std::chrono::system_clock::time_point now) {
  auto created = encode::FormatCreatedTime(u.CreationTime.String(), now);
  return {std::to_string(u.UserID), u.Username, u.SysadminFlag ? "Yes" : "No", u.Email, created ? *created : ""};
}

// Drawn once.
Status ListUsers(IOStreams& io, const std::vector<sdk::models::UserResp>& users) {
  // Read once, so that every row is formatted against the same moment.
  const auto now = std::chrono::system_clock::now();
  std::vector<tablelist::Row> rows;
  rows.reserve(users.size());
  for (const auto& u : users) rows.push_back(UserRow(u, now));
  return tablelist::ListTable(io, UserColumns(), std::move(rows));
}

// Every page with the query and the order, printed as it arrives.
Status PrintAllUsers(CommandEnv& ctx, const ListFlags& f) {
  const auto now = ctx.Now();
  const Listing<sdk::models::UserResp> listing{
      .columns = UserColumns(),
      .row = [now](const sdk::models::UserResp& u) { return std::optional(UserRow(u, now)); },
      .none_found = "No users found",
      .progress = "Listing users"};
  return PrintListing<sdk::models::UserResp>(
      ctx, listing,
      [&](const auto& sink, const sdk::client::CallOptions& call) -> Status {
        SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
        return sdk::client::ListUserPages(api, {.Q = f.q, .Sort = f.sort}, sink, call);
      },
      [](const Error& e) { return UserFailure(kListUsersFailed, e); });
}

}  // namespace

Status RunListUser(CommandEnv& ctx, const ListOptions& opts) {
  SKELDA_TRY(CheckPageSize(opts.flags));
  if (opts.flags.page_size == 0) return PrintAllUsers(ctx, opts.flags);
  std::vector<sdk::models::UserResp> users;
  {
    const ListFlags& f = opts.flags;
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), UserFailure(kListUsersFailed));
    SKELDA_ASSIGN_OR_RETURN(
        auto page, sdk::client::ListUsers(api, {.Page = f.page, .PageSize = f.page_size, .Q = f.q, .Sort = f.sort}),
        UserFailure(kListUsersFailed));
    users = std::move(page.Payload);
  }
  if (users.empty() && ctx.format.empty()) {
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
  cmd->Int64Flag(&f.page, "page", 'p', 1, "Page number")
      .Int64Flag(&f.page_size, "page-size", 'n', 0, "Size of per page (0 to fetch all)")
      .StringFlag(&f.q, "query", 'q', "", "Query string to query resources")
      .StringFlag(&f.sort, "sort", 's', "", "Sort the resource list in ascending or descending order");
  cmd->Run(RunWith(opts, RunListUser));
  return cmd;
}

}  // namespace skelda::cmd::user
