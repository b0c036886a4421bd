// Health operation: the overall and per-component status.
#pragma once

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/health.hpp"

namespace skelda::sdk::client {

inline constexpr Operation kGetHealth{
    .id = "getHealth", .method = "GET", .path = "/health", .success = 200, .errors = {500}};

Result<Response<models::OverallHealthStatus>> GetHealth(const SkeldaAPI& api, const Context& ctx = {});

}  // namespace skelda::sdk::client
