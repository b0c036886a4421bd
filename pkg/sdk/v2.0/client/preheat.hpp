// Preheat provider instance operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/preheat.hpp"

namespace skelda::sdk::client {

inline constexpr Operation kCreateInstance{.id = "CreateInstance",
                                           .method = "POST",
                                           .path = "/p2p/preheat/instances",
                                           .success = 201,
                                           .errors = {400, 401, 403, 404, 409, 500}};
inline constexpr Operation kDeleteInstance{.id = "DeleteInstance",
                                           .method = "DELETE",
                                           .path = "/p2p/preheat/instances/{preheat_instance_name}",
                                           .success = 200,
                                           .errors = {401, 403, 404, 500}};
inline constexpr Operation kListInstances{.id = "ListInstances",
                                          .method = "GET",
                                          .path = "/p2p/preheat/instances",
                                          .success = 200,
                                          .errors = {400, 401, 403, 404, 500}};

Result<ListResponse<models::Instance>> ListInstances(const SkeldaAPI& api, const PageQuery& query = {},
                                                     const Context& ctx = {});
// Every instance: all pages of 100.
Result<std::vector<models::Instance>> ListAllInstances(const SkeldaAPI& api, const Context& ctx = {});
// The first instance with this id, walking every page.
Result<std::optional<models::Instance>> FindInstanceById(const SkeldaAPI& api, int64_t id, const Context& ctx = {});
Result<CreatedResponse> CreateInstance(const SkeldaAPI& api, const models::Instance& instance, const Context& ctx = {});
Result<EmptyResponse> DeleteInstance(const SkeldaAPI& api, const std::string& name, const Context& ctx = {});

}  // namespace skelda::sdk::client
