// `user create`: straight from the flags when they hold every required value, else through the
// create form.
#include "cmd/skelda/user/user.hpp"

#include "core/log.hpp"

namespace skelda::cmd::user {

constexpr char kCreateUserFailed[] = "failed to create user";

Status RunCreateUser(CommandEnv& ctx, const CreateOptions& opts) {
  CreateView v = opts.values;
  const bool required = !v.Username.empty() && !v.Email.empty() && !v.Realname.empty() && !v.Password.empty();
  // Without a terminal the comment is optional; on one, a missing comment opens the form.
  const bool direct = required && (!v.Comment.empty() || !ctx.io.Interactive());
  if (!direct) SKELDA_TRY(CreateUserView(ctx.io, v));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), UserFailure(kCreateUserFailed));
  sdk::models::UserCreationReq req{
      .Comment = v.Comment, .Email = v.Email, .Password = v.Password, .Realname = v.Realname, .Username = v.Username};
  SKELDA_RETURN_IF_ERROR(sdk::client::CreateUser(api, req), UserFailure(kCreateUserFailed));
  Report(ctx.io, "User `{}` created successfully", v.Username);
  return Ok();
}

std::unique_ptr<cli::Command> UserCreateCmd() {
  auto opts = std::make_shared<CreateOptions>();
  auto& v = opts->values;
  auto cmd = cli::NewCommand("create");
  cmd->Short("create user").Args(cli::ArgRule::Exactly(0));
  cmd->StringFlag(&v.Email, "email", 0, "", "Email")
      .StringFlag(&v.Realname, "realname", 0, "", "Realname")
      .StringFlag(&v.Comment, "comment", 0, "", "Comment")
      .StringFlag(&v.Password, "password", 0, "", "Password")
      .StringFlag(&v.Username, "username", 0, "", "Username");
  cmd->Run(RunWith(opts, RunCreateUser));
  return cmd;
}

}  // namespace skelda::cmd::user
