// `user elevate`: makes the named (or picked) user a system administrator after a confirmation.
#include "cmd/skelda/user/user.hpp"
#include "core/log.hpp"
#include "tui/form.hpp"

namespace skelda::cmd::user {

namespace {

// The answer (initially "No"); the form's abort or terminal error when it cannot complete.
Result<bool> ConfirmElevation(IOStreams& io) {
  namespace form = tui::form;
  bool confirmed = false;
  SKELDA_TRY(form::Form(form::Group(form::Confirm("Are you sure to elevate the user to admin role?")
                                        .Affirmative("Yes")
                                        .Negative("No")
                                        .Value(&confirmed)))
                 .NoTerminal("the elevation's confirmation", "run it on a terminal")
                 .Run(io));
  return confirmed;
}

}  // namespace

Status RunElevateUser(CommandEnv& ctx, const ElevateOptions& opts) {
  // The confirmation needs a terminal: without one nothing is looked up.
  SKELDA_TRY(ctx.io.NeedTerminal("the elevation's confirmation", "run it on a terminal"));
  int64_t id = 0;
  if (!opts.args.empty()) {
    const std::string& name = opts.args[0];
    const std::string failure = "failed to get user id for '" + name + "'";
    auto api = ctx.Api();
    if (!api) return UserFailure(failure, api.error());
    auto found = sdk::client::FindUserByName(*api, name);
    if (!found) return UserFailure(failure, found.error());
    if (!*found || (*found)->UserID == 0) return Error("User with name '" + name + "' not found", ErrorKind::kNotFound);
    id = (*found)->UserID;
  } else {
    auto picked = GetUserIdFromUser(ctx);
    if (!picked) return picked.error();
    id = *picked;
  }
  auto confirmed = ConfirmElevation(ctx.io);
  if (!confirmed) return Error::Wrap("failed to confirm elevation", confirmed.error());
  if (!*confirmed) return Error("User did not confirm elevation. Aborting command.", ErrorKind::kAborted);
  auto api = ctx.Api();
  if (!api) return UserFailure("failed to elevate user", api.error());
  if (auto elevated = sdk::client::SetUserSysAdmin(*api, id, {.SysadminFlag = true}); !elevated)
    return UserFailure("failed to elevate user", elevated.error());
  log::Info("user elevated role to admin successfully with id {}", id);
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
