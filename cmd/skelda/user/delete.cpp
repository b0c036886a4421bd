// `user delete`: the users named (by name or id, found in one complete listing) deleted side by
// side; every failure, an unknown name included, is shown as an "Error: " line and the command
// fails when any did.
#include <map>
#include <optional>
#include <set>

#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/run/parse.hpp"
#include "cmd/skelda/run/side_by_side.hpp"
#include "cmd/skelda/user/user.hpp"
#include "core/escape.hpp"
#include "core/log.hpp"
#include "tui/progress.hpp"

namespace skelda::cmd::user {

constexpr char kDeleteUserFailed[] = "failed to delete user";
constexpr char kUserDeleted[] = "User deleted successfully with id {}";

namespace {

Status DeleteOne(const CommandEnv& ctx, int64_t id) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
  SKELDA_RETURN_IF_ERROR(sdk::client::DeleteUser(api, id));
  return Ok();
}

// The user each argument names: a user name, else (when no user has that name) a user id. An
// argument that names no user is a failure of its own; the others are still deleted.
struct Target {
  int64_t id = 0;
  std::optional<Error> failure;
};

std::vector<Target> ResolveUsers(const std::vector<sdk::models::UserResp>& users,
                                 const std::vector<std::string>& args) {
  std::map<std::string, int64_t> by_name;
  std::set<int64_t> ids;
  // The first user of a name wins.
  for (const auto& u : users) {
    by_name.emplace(u.Username, u.UserID);
    ids.insert(u.UserID);
  }
  std::vector<Target> out;
  out.reserve(args.size());
  for (const auto& arg : args) {
    Target t;
    if (auto it = by_name.find(arg); it != by_name.end() && it->second != 0)
      t.id = it->second;
    else if (cmd::IsDecimal(arg) && arg.size() <= 18 && ids.count(std::stoll(arg)) && std::stoll(arg) != 0)
      t.id = std::stoll(arg);
    else
      t.failure = Error("User with name '" + EscapeControl(arg) + "' not found", ErrorKind::kNotFound);
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace

Status RunDeleteUser(CommandEnv& ctx, const DeleteOptions& opts) {
  if (opts.args.empty()) {
    SKELDA_ASSIGN_OR_RETURN(auto id, GetUserIdFromUser(ctx));
    SKELDA_RETURN_IF_ERROR(DeleteOne(ctx, id), UserFailure(kDeleteUserFailed));
    Report(ctx.io, kUserDeleted, id);
    return Ok();
  }
  SKELDA_ASSIGN_OR_RETURN(auto users, ListAllUsers(ctx.client),
                          UserFailure("failed to get user id for " + cmd::QuotedNames(opts.args)));
  std::vector<Target> targets = ResolveUsers(users, opts.args);
  std::vector<std::string> found;
  std::vector<size_t> to_delete;  // indexes into targets
  for (size_t i = 0; i < targets.size(); ++i)
    if (!targets[i].failure) {
      found.push_back(opts.args[i]);
      to_delete.push_back(i);
    }
  if (!found.empty()) {
    SKELDA_TRY(cmd::ConfirmDeletion(ctx, opts.yes, cmd::NamedThings("user", "users", found)));
    std::vector<Status> results;
    {
      tui::ProgressLine progress(ctx.io, "Deleting users", "users");
      progress.SetTotal(static_cast<int64_t>(to_delete.size()));
      results = cmd::RunSideBySide(ctx, to_delete.size(), [&](size_t i) {
        Status st = DeleteOne(ctx, targets[to_delete[i]].id);
        progress.Step();
        return st;
      });
    }
    for (size_t i = 0; i < to_delete.size(); ++i) {
      if (results[i])
        Report(ctx.io, kUserDeleted, targets[to_delete[i]].id);
      else
        targets[to_delete[i]].failure = UserFailure(kDeleteUserFailed, results[i].error());
    }
  }
  // Every failure as one "Error: " line, in argument order; the last is the command's error.
  std::optional<Error> last;
  for (auto& t : targets) {
    if (!t.failure) continue;
    if (last) *ctx.io.err << "Error: " << EscapeControl(last->Text()) << "\n";
    last = std::move(t.failure);
  }
  if (last) return *last;
  return Ok();
}

std::unique_ptr<cli::Command> UserDeleteCmd() {
  auto opts = std::make_shared<DeleteOptions>();
  auto cmd = cli::NewCommand("delete [USER_NAME|ID]...");
  cmd->Short("delete user by name or id")
      .Example("  skelda user delete carol\n  skelda user delete carol dave 7 --yes")
      .Args(cli::ArgRule::MinimumN(0));
  cmd::YesFlag(*cmd, &opts->yes);
  cmd->ArgCompletions(lookup::EveryUser());
  cmd->Run(RunWith(opts, RunDeleteUser));
  return cmd;
}

}  // namespace skelda::cmd::user
