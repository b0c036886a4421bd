// User operations: the current user, and the administrators' list, create, delete and elevate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/user.hpp"

namespace skelda::sdk::client {

// Describes the user endpoints as compile-time Operation constants, which hold the method, the
// path pattern, the success status and the listed error statuses, and declares the functions
// callers use. Those functions take the API object first and an optional Context last, and hand
// back either a response or an error in a Result.
inline constexpr Operation kGetCurrentUserInfo{
    .id = "getCurrentUserInfo", .method = "GET", .path = "/users/current", .success = 200, .errors = {401, 500}};
inline constexpr Operation kListUsers{
    .id = "listUsers", .method = "GET", .path = "/users", .success = 200, .errors = {401, 403, 500}};
// Shares its path with the listing, so the method tells them apart. Success is 201 here, and 400
// and 409 join the errors.
inline constexpr Operation kCreateUser{
    .id = "createUser", .method = "POST", .path = "/users", .success = 201, .errors = {400, 401, 403, 409, 500}};
// The braces mark the part of the path that stands for the user's id.
inline constexpr Operation kDeleteUser{
    .id = "deleteUser", .method = "DELETE", .path = "/users/{user_id}", .success = 200, .errors = {401, 403, 404, 500}};
inline constexpr Operation kSetUserSysAdmin{.id = "setUserSysAdmin",
                                            .method = "PUT",
                                            .path = "/users/{user_id}/sysadmin",
                                            .success = 200,
                                            .errors = {401, 403, 404, 500}};

Result<Response<models::UserResp>> GetCurrentUserInfo(const SkeldaAPI& api, const Context& ctx = {});
// Unlike the two functions below, this takes a PageQuery, so the caller picks the page.
Result<ListResponse<models::UserResp>> ListUsers(const SkeldaAPI& api, const PageQuery& query = {},
                                                 const Context& ctx = {});
// The first user named exactly `name`, walking every page.
Result<std::optional<models::UserResp>> FindUserByName(const SkeldaAPI& api, const std::string& name,
                                                       const Context& ctx = {});
// Every user: all pages of 100.
Result<std::vector<models::UserResp>> ListAllUsers(const SkeldaAPI& api, const Context& ctx = {});
Result<CreatedResponse> CreateUser(const SkeldaAPI& api, const models::UserCreationReq& user, const Context& ctx = {});
Result<EmptyResponse> DeleteUser(const SkeldaAPI& api, int64_t id, const Context& ctx = {});
// The new setting comes in the flag object, so one function serves both granting and withdrawing.
Result<EmptyResponse> SetUserSysAdmin(const SkeldaAPI& api, int64_t id, const models::UserSysAdminFlag& flag,
                                      const Context& ctx = {});

}  // namespace skelda::sdk::client
