// User models: the user record (UserResp) with its OIDC details, the creation body and the
// administrator flag.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/v2.0/client/paging.hpp"
#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// Carries user accounts between client and server: UserResp is what the read calls return,
// UserCreationReq and UserSysAdminFlag are request bodies. Four functions share kListUsers and
// differ in how they hand over the result: ListUsers returns one page, FindUserByName stops at a
// match, ListAllUsers gathers a vector, and ListUserPages feeds a sink. The changing calls address
// a user by numeric id, so a caller who knows just a name looks up the record first and passes its
// UserID.
struct OIDCUserInfo {
  DateTime CreationTime;
  int64_t ID = 0;
  std::string Secret;
  std::string Subiss;
  DateTime UpdateTime;
  int64_t UserID = 0;
  SKELDA_MODEL(OIDCUserInfo, SKELDA_FIELD(CreationTime, "creation_time", kOmitEmpty),
               SKELDA_FIELD(ID, "id", kOmitEmpty), SKELDA_FIELD(Secret, "secret", kOmitEmpty),
               SKELDA_FIELD(Subiss, "subiss", kOmitEmpty), SKELDA_FIELD(UpdateTime, "update_time", kOmitEmpty),
               SKELDA_FIELD(UserID, "user_id", kOmitEmpty))
};

// A user as the server reports it; creation takes the separate UserCreationReq, which has a
// password but no id or timestamps.
struct UserResp {
  bool AdminRoleInAuth = false;
  std::string Comment;
  DateTime CreationTime;
  std::string Email;
  // Optional, so check it before use: a user without OIDC details leaves it disengaged.
  // OIDCUserInfo must stay defined above for the type to be complete here.
  std::optional<OIDCUserInfo> OIDCUserMeta;
  std::string Realname;
  bool SysadminFlag = false;
  DateTime UpdateTime;
  // The number to pass as `id` to DeleteUser and SetUserSysAdmin. OIDCUserInfo has an ID of its
  // own, which is not the one those paths name.
  int64_t UserID = 0;
  std::string Username;
  // The two administrator flags lack kOmitEmpty, so they are written even when false; the other
  // keys are dropped when empty.
  SKELDA_MODEL(UserResp, SKELDA_FIELD(AdminRoleInAuth, "admin_role_in_auth"),
               SKELDA_FIELD(Comment, "comment", kOmitEmpty), SKELDA_FIELD(CreationTime, "creation_time", kOmitEmpty),
               SKELDA_FIELD(Email, "email", kOmitEmpty), SKELDA_FIELD(OIDCUserMeta, "oidc_user_meta", kOmitEmpty),
               SKELDA_FIELD(Realname, "realname", kOmitEmpty), SKELDA_FIELD(SysadminFlag, "sysadmin_flag"),
               SKELDA_FIELD(UpdateTime, "update_time", kOmitEmpty), SKELDA_FIELD(UserID, "user_id", kOmitEmpty),
               SKELDA_FIELD(Username, "username", kOmitEmpty))
};

// Every key is left out when empty.
struct UserCreationReq {
  std::string Comment;
  std::string Email;
  std::string Password;
  std::string Realname;
  std::string Username;
  SKELDA_MODEL(UserCreationReq, SKELDA_FIELD(Comment, "comment", kOmitEmpty), SKELDA_FIELD(Email, "email", kOmitEmpty),
               SKELDA_FIELD(Password, "password", kOmitEmpty), SKELDA_FIELD(Realname, "realname", kOmitEmpty),
               SKELDA_FIELD(Username, "username", kOmitEmpty))
};

// Request body of SetUserSysAdmin; the user it applies to is named by the path, not by a member
// here.
struct UserSysAdminFlag {
  bool SysadminFlag = false;
  SKELDA_MODEL(UserSysAdminFlag, SKELDA_FIELD(SysadminFlag, "sysadmin_flag", kOmitEmpty))
};

}  // namespace skelda::sdk::models

namespace skelda::sdk::client {

inline constexpr Operation kGetCurrentUserInfo{
    .id = "getCurrentUserInfo", .method = "GET", .path = "/users/current", .success = 200, .errors = {401, 500}};
// Shared by four functions, so a change to its path or statuses affects the paged walks and the
// name search as well as ListUsers.
inline constexpr Operation kListUsers{
    .id = "listUsers", .method = "GET", .path = "/users", .success = 200, .errors = {401, 403, 500}};
// Same path as kListUsers, told apart by the method. Success is 201 here, not the 200 of the other
// user operations.
inline constexpr Operation kCreateUser{
    .id = "createUser", .method = "POST", .path = "/users", .success = 201, .errors = {400, 401, 403, 409, 500}};
inline constexpr Operation kDeleteUser{
    .id = "deleteUser", .method = "DELETE", .path = "/users/{user_id}", .success = 200, .errors = {401, 403, 404, 500}};
// The placeholder name must match the "user_id" that the implementation passes to Path().
inline constexpr Operation kSetUserSysAdmin{.id = "setUserSysAdmin",
                                            .method = "PUT",
                                            .path = "/users/{user_id}/sysadmin",
                                            .success = 200,
                                            .errors = {401, 403, 404, 500}};

Result<Response<models::UserResp>> GetCurrentUserInfo(const SkeldaAPI& api, const CallOptions& ctx = {});
Result<ListResponse<models::UserResp>> ListUsers(const SkeldaAPI& api, const PageQuery& query = {},
                                                 const CallOptions& ctx = {});
// The first user named exactly `name`, walking every page.
Result<std::optional<models::UserResp>> FindUserByName(const SkeldaAPI& api, const std::string& name,
                                                       const CallOptions& ctx = {});
// Every user: all pages of 100.
Result<std::vector<models::UserResp>> ListAllUsers(const SkeldaAPI& api, const CallOptions& ctx = {});
// Every user the query and the order of `filter` give (its paging is replaced), page by page into
// `sink`: the filter is sent with every page.
Status ListUserPages(const SkeldaAPI& api, const PageQuery& filter, const TextPageSink<models::UserResp>& sink,
                     const CallOptions& ctx = {});
Result<CreatedResponse> CreateUser(const SkeldaAPI& api, const models::UserCreationReq& user, const CallOptions& ctx = {});
Result<EmptyResponse> DeleteUser(const SkeldaAPI& api, int64_t id, const CallOptions& ctx = {});
Result<EmptyResponse> SetUserSysAdmin(const SkeldaAPI& api, int64_t id, const models::UserSysAdminFlag& flag,
                                      const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
