// System information operations: general information and storage volumes.
#pragma once

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/systeminfo.hpp"

namespace skelda::sdk::client {

inline constexpr Operation kGetSystemInfo{
    .id = "getSystemInfo", .method = "GET", .path = "/systeminfo", .success = 200, .errors = {500}};
inline constexpr Operation kGetVolumes{.id = "getVolumes",
                                       .method = "GET",
                                       .path = "/systeminfo/volumes",
                                       .success = 200,
                                       .errors = {401, 403, 404, 500}};

Result<Response<models::GeneralInfo>> GetSystemInfo(const SkeldaAPI& api, const Context& ctx = {});
Result<Response<models::SystemInfo>> GetVolumes(const SkeldaAPI& api, const Context& ctx = {});

}  // namespace skelda::sdk::client
