// `user delete`: the named users (found in one complete listing) deleted side by side; the first
// failure is the command's error and every later one is shown as an "Error: " line.
#include <map>

#include "cmd/skelda/lookup/names.hpp"
#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/run/side_by_side.hpp"
#include "cmd/skelda/user/user.hpp"
#include "core/escape.hpp"
#include "core/log.hpp"
#include "tui/progress.hpp"

namespace skelda::cmd::user {

namespace {

Status DeleteOne(const CommandEnv& ctx, int64_t id) {
  auto api = ctx.Api();
  if (!api) return api.error();
  if (auto deleted = sdk::client::DeleteUser(*api, id); !deleted) return deleted.error();
  log::Info("User deleted successfully with id {}", id);
  return Ok();
}

std::string QuotedNames(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "'" : ", '") + n + "'";
  return out;
}

// The ids of the named users, in argument order. Every name must match a user.
Result<std::vector<int64_t>> ResolveUserIds(CommandEnv& ctx, const std::vector<std::string>& names) {
  auto users = ListAllUsers(ctx.client);
  if (!users) return UserFailure("failed to get user id for " + QuotedNames(names), users.error());
  std::map<std::string, int64_t> ids;
  // The first user of a name wins.
  for (const auto& u : *users) ids.emplace(u.Username, u.UserID);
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

Status RunDeleteUser(CommandEnv& ctx, const DeleteOptions& opts) {
  if (opts.args.empty()) {
    auto id = GetUserIdFromUser(ctx);
    if (!id) return id.error();
    if (auto deleted = DeleteOne(ctx, *id); !deleted) return UserFailure("failed to delete user", deleted.error());
    return Ok();
  }
  auto ids = ResolveUserIds(ctx, opts.args);
  if (!ids) return ids.error();
  SKELDA_TRY(cmd::ConfirmDeletion(ctx, opts.yes, cmd::NamedThings("user", "users", opts.args)));
  std::vector<Status> results;
  {
    tui::ProgressLine progress(ctx.io, "Deleting users", "users");
    progress.SetTotal(static_cast<int64_t>(ids->size()));
    results = cmd::RunSideBySide(ctx, ids->size(), [&](size_t i) {
      Status st = DeleteOne(ctx, (*ids)[i]);
      progress.Step();
      return st;
    });
  }
  std::optional<Error> first;
  for (auto& st : results) {
    if (st) continue;
    Error failure = UserFailure("failed to delete user", st.error());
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
  cmd->ArgCompletions(lookup::EveryUser());
  cmd->Run(RunWith(opts, RunDeleteUser));
  return cmd;
}

}  // namespace skelda::cmd::user
