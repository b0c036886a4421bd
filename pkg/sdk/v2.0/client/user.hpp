// User operations.
#pragma once

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/user.hpp"

namespace skelda::sdk::client {

inline constexpr Operation kGetCurrentUserInfo{
    .id = "getCurrentUserInfo", .method = "GET", .path = "/users/current", .success = 200, .errors = {401, 500}};

Result<Response<models::UserResp>> GetCurrentUserInfo(const SkeldaAPI& api, const Context& ctx = {});

}  // namespace skelda::sdk::client
