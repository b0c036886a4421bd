// User wrappers.
#include "cmd/skelda/user/user_calls.hpp"

#include "core/log.hpp"
#include "sdk/v2.0/user.hpp"
#include "cmd/skelda/run/client.hpp"

namespace skelda::cmd::user {

namespace client = sdk::client;
namespace models = sdk::models;

// Wraps the SDK's user operations for the commands: each wrapper takes a call context and an API
// handle from `client.Use()`, makes its SDK call with them and hands a failure of either step back
// to the caller unchanged. Both are bound by reference into the local result `cc`, which therefore
// has to stay alive until the call returns. Creating, deleting and elevating also log a line,
// written once the SDK call has succeeded.
Result<ListUsersOK> ListUsers(const Client& client, const ListFlags& flags) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::ListUsers(*api, {.Page = flags.Page, .PageSize = flags.PageSize, .Q = flags.Q, .Sort = flags.Sort},
                           ctx);
}

Result<std::vector<models::UserResp>> ListAllUsers(const Client& client, const OnPage& on_page) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // Has to be set before the call, since the listing reports its pages through this context. The
  // binding is a reference, so the assignment reaches the context that is passed on.
  ctx.on_page = on_page;
  return client::ListAllUsers(*api, ctx);
}

Status CreateUser(const Client& client, const std::string& username, const std::string& email,
                  const std::string& realname, const std::string& comment, const std::string& password) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  models::UserCreationReq req{
      .Comment = comment, .Email = email, .Password = password, .Realname = realname, .Username = username};
  auto created = client::CreateUser(*api, req, ctx);
  if (!created) return created.error();
  log::Info("User `{}` created successfully", username);
  return Ok();
}

Status DeleteUser(const Client& client, int64_t id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto deleted = client::DeleteUser(*api, id, ctx);
  if (!deleted) return deleted.error();
  log::Info("User deleted successfully with id {}", id);
  return Ok();
}

Status ElevateUser(const Client& client, int64_t id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto elevated = client::SetUserSysAdmin(*api, id, {.SysadminFlag = true}, ctx);
  if (!elevated) return elevated.error();
  log::Info("user elevated role to admin successfully with id {}", id);
  return Ok();
}

Result<int64_t> GetUsersIdByName(const Client& client, const std::string& name) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto found = client::FindUserByName(*api, name, ctx);
  if (!found) return found.error();
  // A name that matches nobody is a success holding 0, not an error, so a caller must test for 0
  // before using the result as an id.
  return *found ? (*found)->UserID : int64_t{0};
}

}  // namespace skelda::cmd::user
