// `user elevate`: makes the named (or picked) user a system administrator after a confirmation
// (or straight away with --yes).
#include "cmd/skelda/user/user.hpp"
#include "cmd/skelda/run/confirm.hpp"
#include "core/log.hpp"
#include "tui/form.hpp"

namespace skelda::cmd::user {

constexpr char kElevateUserFailed[] = "failed to elevate user";

namespace {

constexpr char kPassYes[] = "pass --yes to elevate without asking";

// The answer (initially "No"); the form's abort or terminal error when it cannot complete. `where`
// names the login the elevation acts on (OnLogin).
Result<bool> ConfirmElevation(IOStreams& io, const std::string& where) {
  namespace form = tui::form;
  bool confirmed = false;
  SKELDA_TRY(form::Form(form::Group(form::Confirm("Are you sure to elevate the user to admin role" + where + "?")
                                        .Affirmative("Yes")
                                        .Negative("No")
                                        .Value(&confirmed)))
                 .NoTerminal("the elevation's confirmation", kPassYes)
                 .Run(io));
  return confirmed;
}

}  // namespace

Status RunElevateUser(CommandEnv& ctx, const ElevateOptions& opts) {
  // The confirmation needs a terminal: without one (and without --yes) nothing is looked up.
  if (!opts.yes) SKELDA_TRY(ctx.io.NeedTerminal("the elevation's confirmation", kPassYes));
  int64_t id = 0;
  if (!opts.args.empty()) {
    const std::string& name = opts.args[0];
    const std::string failure = "failed to get user id for '" + name + "'";
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), UserFailure(failure));
    SKELDA_ASSIGN_OR_RETURN(auto found, sdk::client::FindUserByName(api, name), UserFailure(failure));
    if (!found || found->UserID == 0) return Error("User with name '" + name + "' not found", ErrorKind::kNotFound);
    id = found->UserID;
  } else {
    SKELDA_ASSIGN_OR_RETURN(id, GetUserIdFromUser(ctx));
  }
  if (!opts.yes) {
    SKELDA_ASSIGN_OR_RETURN(const std::string where, OnLogin(ctx));
    SKELDA_ASSIGN_OR_RETURN(auto confirmed, ConfirmElevation(ctx.io, where), "failed to confirm elevation");
    if (!confirmed) return Error("User did not confirm elevation. Aborting command.", ErrorKind::kAborted);
  }
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), UserFailure(kElevateUserFailed));
  SKELDA_RETURN_IF_ERROR(sdk::client::SetUserSysAdmin(api, id, {.SysadminFlag = true}),
                         UserFailure(kElevateUserFailed));
  Report(ctx.io, "user elevated role to admin successfully with id {}", id);
  return Ok();
}

std::unique_ptr<cli::Command> UserElevateCmd() {
  auto opts = std::make_shared<ElevateOptions>();
  auto cmd = cli::NewCommand("elevate [USER_NAME]");
  cmd->Short("elevate user")
      .Long("elevate user to admin role")
      .Example("  skelda user elevate carol\n  skelda user elevate carol --yes")
      .Args(cli::ArgRule::MaximumN(1));
  cmd->BoolFlag(&opts->yes, "yes", 'y', false, "Elevate without asking for confirmation");
  cmd->Run(RunWith(opts, RunElevateUser));
  return cmd;
}

}  // namespace skelda::cmd::user
