// The `user` group command, the failure wording its subcommands share and the user picker.
#include "cmd/skelda/user/user.hpp"

#include "cmd/skelda/run/pick.hpp"

namespace skelda::cmd::user {

// Assembles the `user` command from its subcommands and holds what they share. ListAllUsers
// supplies the picker here as well as the name lookup of the delete command, and UserFailure gives
// their failures a common wording.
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
  // A 403 drops both the prefix and the cause, so only the permission message remains.
  if (cause.Status() == 403) return Error(kPermissionDenied, ErrorKind::kHttp);
  return Error::Wrap(prefix, cause);
}

Result<std::vector<sdk::models::UserResp>> ListAllUsers(const Client& client, const OnPage& on_page) {
  SKELDA_ASSIGN_OR_RETURN(auto api, client.Get());
  return sdk::client::ListAllUsers(*api, {.on_page = on_page});
}

Result<int64_t> GetUserIdFromUser(const CommandEnv& ctx) {
  static constexpr PickWords kWords{
      .what = "the user", .pass = "pass the user name as an argument", .title = "User", .none_chosen = kNoUserSelected};
  return Pick<int64_t>(ctx.io, kWords, [&]() -> Result<PickRecords<int64_t>> {
    SKELDA_ASSIGN_OR_RETURN(auto users, ListAllUsers(ctx.client), "failed to list users");
    return PickRecordsOf<int64_t>(users, [](const auto& u) { return std::pair{u.Username, u.UserID}; });
  });
}

}  // namespace skelda::cmd::user
