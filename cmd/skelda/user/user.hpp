// The `user` command group: list, create, delete and elevate users; the user picker.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/context.hpp"
#include "cmd/skelda/run/list_flags.hpp"
#include "cmd/skelda/run/run.hpp"
#include "cmd/skelda/user/create_view.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/user.hpp"

namespace skelda::cmd::user {

inline constexpr char kPermissionDenied[] = "Permission denied: Admin privileges are required to execute this command.";

std::unique_ptr<cli::Command> User();
std::unique_ptr<cli::Command> UserListCmd();
std::unique_ptr<cli::Command> UserCreateCmd();
std::unique_ptr<cli::Command> UserDeleteCmd();
std::unique_ptr<cli::Command> UserElevateCmd();

struct ListOptions {
  cmd::ListFlags flags;  // page size 0: every page
};
Status RunListUser(CommandEnv& ctx, const ListOptions& opts);

struct CreateOptions {
  cmd::user::CreateView values;  // the flags; the form asks for what is missing
};
Status RunCreateUser(CommandEnv& ctx, const CreateOptions& opts);

struct DeleteOptions {
  std::vector<std::string> args;  // user names; none: chosen from a list
  bool yes = false;               // do not ask on a terminal
};
Status RunDeleteUser(CommandEnv& ctx, const DeleteOptions& opts);

struct ElevateOptions {
  std::vector<std::string> args;  // none or one user name
  bool yes = false;               // elevate without the confirmation
};
Status RunElevateUser(CommandEnv& ctx, const ElevateOptions& opts);

// The server's refusal (403) as the permission message, any other failure as "<prefix>: <cause>".
Error UserFailure(std::string_view prefix, const Error& cause);
// The same wrap as a callable, for the wrap argument of SKELDA_ASSIGN_OR_RETURN.
inline auto UserFailure(std::string prefix) {
  return [prefix = std::move(prefix)](const Error& cause) { return UserFailure(prefix, cause); };
}

inline constexpr char kNoUserSelected[] = "no user selected";

// The chosen user's id. Without a terminal it fails before any request, naming the argument to
// pass; a failed listing and leaving without a choice are errors.
Result<int64_t> GetUserIdFromUser(const CommandEnv& ctx);

// Every user (pages of 100 until a short page), `on_page` told of each page.
Result<std::vector<sdk::models::UserResp>> ListAllUsers(const Client& client, const OnPage& on_page = {});

}  // namespace skelda::cmd::user
