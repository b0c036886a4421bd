// The search operation: projects and repositories whose names match a query.
#pragma once

#include <string>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/project.hpp"

namespace skelda::sdk::client {

inline constexpr Operation kSearch{.id = "search", .method = "GET", .path = "/search", .success = 200, .errors = {500}};

Result<Response<models::Search>> Search(const SkeldaAPI& api, const std::string& q, const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
