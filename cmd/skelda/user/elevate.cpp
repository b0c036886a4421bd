// `user elevate`: makes the named (or picked) user a system administrator after a confirmation.
#include "cmd/skelda/user/elevate_view.hpp"
#include "cmd/skelda/user/user_calls.hpp"
#include "cmd/skelda/user/user.hpp"
#include "cmd/skelda/user/user_picker.hpp"

namespace skelda::cmd::user {

Status RunElevateUser(Context& ctx, const ElevateOptions& opts) {
  // The confirmation needs a terminal: without one nothing is looked up.
  SKELDA_TRY(ctx.io.NeedTerminal("the elevation's confirmation", "run it on a terminal"));
  int64_t id = 0;
  if (!opts.args.empty()) {
    const std::string& name = opts.args[0];
    auto found = cmd::user::GetUsersIdByName(ctx.client, name);
    if (!found) return UserFailure("failed to get user id for '" + name + "'", found.error());
    if (*found == 0) return Error("User with name '" + name + "' not found", ErrorKind::kNotFound);
    id = *found;
  } else {
    auto picked = cmd::user::GetUserIdFromUser(ctx);
    if (!picked) return picked.error();
    id = *picked;
  }
  auto confirmed = cmd::user::ConfirmElevation(ctx.io);
  if (!confirmed) return Error::Wrap("failed to confirm elevation", confirmed.error());
  if (!*confirmed) return Error("User did not confirm elevation. Aborting command.", ErrorKind::kAborted);
  if (auto elevated = cmd::user::ElevateUser(ctx.client, id); !elevated)
    return UserFailure("failed to elevate user", elevated.error());
  return Ok();
}

std::unique_ptr<cli::Command> UserElevateCmd() {
  auto opts = std::make_shared<ElevateOptions>();
  auto cmd = cli::NewCommand("elevate");
  cmd->Short("elevate user").Long("elevate user to admin role").Args(cli::ArgRule::MaximumN(1));
  cmd->Run(RunWith(opts, RunElevateUser));
  return cmd;
}

}  // namespace skelda::cmd::user
