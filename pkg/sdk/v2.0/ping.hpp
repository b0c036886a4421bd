// Ping: the server's liveness check, answered in plain text.
#pragma once

#include <string>

#include "sdk/v2.0/client/skelda_api.hpp"

namespace skelda::sdk::client {

inline constexpr Operation kGetPing{
    .id = "getPing", .method = "GET", .path = "/ping", .success = 200, .errors = {}, .accept = "text/plain"};

Result<Response<std::string>> GetPing(const SkeldaAPI& api, const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
