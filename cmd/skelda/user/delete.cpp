// `user delete`: the named users (found in one complete listing) deleted side by side; the first
// failure is the command's error and every later one is shown as an "Error: " line.
#include <map>

#include "cmd/skelda/complete/names.hpp"
#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/run/side_by_side.hpp"
#include "cmd/skelda/user/user.hpp"
#include "core/escape.hpp"
#include "core/log.hpp"
#include "tui/progress.hpp"

namespace skelda::cmd::user {

constexpr char kDeleteUserFailed[] = "failed to delete user";
constexpr char kUserDeleted[] = "User deleted successfully with id {}";

namespace {

Status DeleteOne(const Context& ctx, int64_t id) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
  SKELDA_RETURN_IF_ERROR(sdk::client::DeleteUser(api, id));
  return Ok();
}

std::string QuotedNames(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "'" : ", '") + n + "'";
  return out;
}

// The ids of the named users, in argument order. Every name must match a user.
Result<std::vector<int64_t>> ResolveUserIds(Context& ctx, const std::vector<std::string>& names) {
  SKELDA_ASSIGN_OR_RETURN(auto users, ListAllUsers(ctx.client),
                          UserFailure("failed to get user id for " + QuotedNames(names)));
  std::map<std::string, int64_t> ids;
  // The first user of a name wins.
  for (const auto& u : users) ids.emplace(u.Username, u.UserID);
  std::vector<int64_t> out;
  out.reserve(names.size());
  for (const auto& name : names) {
    auto it = ids.find(name);
    if (it == ids.end() || it->second == 0)
      return Error("User with name '" + name + "' not found", ErrorKind::kNotFound);
    out.push_back(it->second);
  }
  return out;
}

}  // namespace

Status RunDeleteUser(Context& ctx, const DeleteOptions& opts) {
  if (opts.args.empty()) {
    SKELDA_ASSIGN_OR_RETURN(auto id, GetUserIdFromUser(ctx));
    SKELDA_RETURN_IF_ERROR(DeleteOne(ctx, id), UserFailure(kDeleteUserFailed));
    Report(ctx.io, kUserDeleted, id);
    return Ok();
  }
  SKELDA_ASSIGN_OR_RETURN(auto ids, ResolveUserIds(ctx, opts.args));
  SKELDA_TRY(cmd::ConfirmDeletion(ctx, opts.yes, cmd::NamedThings("user", "users", opts.args)));
  std::vector<Status> results;
  {
    tui::ProgressLine progress(ctx.io, "Deleting users", "users");
    progress.SetTotal(static_cast<int64_t>(ids.size()));
    results = cmd::RunSideBySide(ctx, ids.size(), [&](size_t i) {
      Status st = DeleteOne(ctx, (ids)[i]);
      progress.Step();
      return st;
    });
  }
  std::optional<Error> first;
  for (size_t i = 0; i < results.size(); ++i) {
    Status& st = results[i];
    if (st) {
      Report(ctx.io, kUserDeleted, ids[i]);
      continue;
    }
    Error failure = UserFailure(kDeleteUserFailed, st.error());
    if (!first)
      first = std::move(failure);
    else
      *ctx.io.err << "Error: " << EscapeControl(failure.Text()) << "\n";
  }
  if (first) return *first;
  return Ok();
}

std::unique_ptr<cli::Command> UserDeleteCmd() {
  auto opts = std::make_shared<DeleteOptions>();
  auto cmd = cli::NewCommand("delete");
  cmd->Short("delete user by name or id").Args(cli::ArgRule::MinimumN(0));
  cmd::YesFlag(*cmd, &opts->yes);
  cmd->ArgCompletions(complete::EveryUser());
  cmd->Run(RunWith(opts, RunDeleteUser));
  return cmd;
}

}  // namespace skelda::cmd::user
