// `user create`: straight from the flags when they hold every required value, else through the
// create form.
#include "cmd/skelda/user/user.hpp"

#include "core/log.hpp"

namespace skelda::cmd::user {

constexpr char kCreateUserFailed[] = "failed to create user";

Status RunCreateUser(CommandEnv& ctx, const CreateOptions& opts) {
  CreateView v = opts.values;
  const bool required = !v.username.empty() && !v.email.empty() && !v.realname.empty() && !v.password.empty();
  // Without a terminal the comment is optional; on one, a missing comment opens the form.
  const bool direct = required && (!v.comment.empty() || !ctx.io.Interactive());
  if (!direct) SKELDA_TRY(CreateUserView(ctx.io, v));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), UserFailure(kCreateUserFailed));
  sdk::models::UserCreationReq req{
      .Comment = v.comment, .Email = v.email, .Password = v.password, .Realname = v.realname, .Username = v.username};
  SKELDA_RETURN_IF_ERROR(sdk::client::CreateUser(api, req), UserFailure(kCreateUserFailed));
  Report(ctx.io, "User `{}` created successfully", v.username);
  return Ok();
}

std::unique_ptr<cli::Command> UserCreateCmd() {
  auto opts = std::make_shared<CreateOptions>();
  auto& v = opts->values;
  auto cmd = cli::NewCommand("create");
  cmd->Short("create user").Args(cli::ArgRule::Exactly(0));
  cmd->StringFlag(&v.email, "email", 0, "", "Email")
      .StringFlag(&v.realname, "realname", 0, "", "Realname")
      .StringFlag(&v.comment, "comment", 0, "", "Comment")
      .StringFlag(&v.password, "password", 0, "", "Password")
      .StringFlag(&v.username, "username", 0, "", "Username");
  cmd->Run(RunWith(opts, RunCreateUser));
  return cmd;
}

}  // namespace skelda::cmd::user
