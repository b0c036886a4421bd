// The user picker.
#include "cmd/skelda/user/user_picker.hpp"

#include "cmd/skelda/user/user_calls.hpp"
#include "cmd/skelda/user/picker_view.hpp"

namespace skelda::cmd::user {

// Turns an interactive choice into a user id: it requires a terminal, fetches the users, shows
// them through `UserList` and returns the chosen one's id.
Result<int64_t> GetUserIdFromUser(const cmd::CommandContext& ctx) {
  SKELDA_TRY(ctx.io.NeedTerminal("the user", "pass the user name as an argument"));
  auto users = cmd::user::ListAllUsers(ctx.client);
  if (!users) return Error::Wrap("failed to list users", users.error());
  auto id = cmd::user::UserList(ctx.io, *users);
  if (!id) return id.error();
  // Leaving without a choice and an id of 0 both end as an abort.
  if (!*id || **id == 0) return Error(kNoUserSelected, ErrorKind::kAborted);
  return **id;
}

}  // namespace skelda::cmd::user
