// The `user` group command and the failure wording its subcommands share.
#include "cmd/skelda/user/user.hpp"

namespace skelda::cmd::user {

std::unique_ptr<cli::Command> User() {
  auto cmd = cli::NewCommand("user");
  cmd->Short("Manage users").Long("Manage users in Skelda").Example("  skelda user list");
  cmd->Add(UserListCmd());
  cmd->Add(UserCreateCmd());
  cmd->Add(UserDeleteCmd());
  cmd->Add(UserElevateCmd());
  return cmd;
}

Error UserFailure(std::string_view prefix, const Error& cause) {
  if (cause.Status() == 403) return Error(kPermissionDenied, ErrorKind::kHttp);
  return Error::Wrap(prefix, cause);
}

}  // namespace skelda::cmd::user
