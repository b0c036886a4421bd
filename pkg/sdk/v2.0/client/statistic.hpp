// Statistics operation: project, repository and storage counts.
#pragma once

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/statistic.hpp"

namespace skelda::sdk::client {

inline constexpr Operation kGetStatistic{
    .id = "getStatistic", .method = "GET", .path = "/statistics", .success = 200, .errors = {401, 500}};

Result<Response<models::Statistic>> GetStatistic(const SkeldaAPI& api, const Context& ctx = {});

}  // namespace skelda::sdk::client
