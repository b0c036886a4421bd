// User wrappers: list, create, delete, elevate, and the id of a named user.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cmd/skelda/run/api_client.hpp"
#include "cmd/skelda/run/api_list_flags.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/user.hpp"

namespace skelda::cmd::user {

using ListUsersOK = sdk::client::ListResponse<sdk::models::UserResp>;

// One page: `page` and `page_size` are always sent, `q` and `sort` when not empty.
Result<ListUsersOK> ListUsers(const Client& client, const ListFlags& flags = {});
// Every user (pages of 100 until a short page).
Result<std::vector<sdk::models::UserResp>> ListAllUsers(const Client& client, const OnPage& on_page = {});

Status CreateUser(const Client& client, const std::string& username, const std::string& email,
                  const std::string& realname, const std::string& comment, const std::string& password);
Status DeleteUser(const Client& client, int64_t id);
// Makes the user a system administrator.
Status ElevateUser(const Client& client, int64_t id);

// The id of the first user named exactly `name`, 0 when none is; every page is searched.
Result<int64_t> GetUsersIdByName(const Client& client, const std::string& name);

}  // namespace skelda::cmd::user
