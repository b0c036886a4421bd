// Registry endpoint operations and the replication adapters' provider types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/registry.hpp"

namespace skelda::sdk::client {

inline constexpr Operation kListRegistries{
    .id = "listRegistries", .method = "GET", .path = "/registries", .success = 200, .errors = {401, 403, 500}};
inline constexpr Operation kCreateRegistry{.id = "createRegistry",
                                           .method = "POST",
                                           .path = "/registries",
                                           .success = 201,
                                           .errors = {400, 401, 403, 409, 500}};
inline constexpr Operation kGetRegistry{
    .id = "getRegistry", .method = "GET", .path = "/registries/{id}", .success = 200, .errors = {401, 403, 404, 500}};
inline constexpr Operation kUpdateRegistry{.id = "updateRegistry",
                                           .method = "PUT",
                                           .path = "/registries/{id}",
                                           .success = 200,
                                           .errors = {401, 403, 404, 409, 500}};
inline constexpr Operation kDeleteRegistry{.id = "deleteRegistry",
                                           .method = "DELETE",
                                           .path = "/registries/{id}",
                                           .success = 200,
                                           .errors = {401, 403, 404, 412, 500}};
inline constexpr Operation kListRegistryProviderTypes{.id = "listRegistryProviderTypes",
                                                      .method = "GET",
                                                      .path = "/replication/adapters",
                                                      .success = 200,
                                                      .errors = {401, 403, 500}};

// Query of the listing: texts are sent when not empty, numbers whenever given.
struct ListRegistriesParams {
  std::string Name;
  std::string Q;
  std::string Sort;
  std::optional<int64_t> Page;
  std::optional<int64_t> PageSize;
};

Result<ListResponse<models::Registry>> ListRegistries(const SkeldaAPI& api, const ListRegistriesParams& params = {},
                                                      const Context& ctx = {});
// The first endpoint named exactly `name` (every page is searched until it is found).
Result<std::optional<models::Registry>> FindRegistryByName(const SkeldaAPI& api, const std::string& name,
                                                           const Context& ctx = {});
Result<CreatedResponse> CreateRegistry(const SkeldaAPI& api, const models::Registry& registry,
                                       const Context& ctx = {});
Result<Response<models::Registry>> GetRegistry(const SkeldaAPI& api, int64_t id, const Context& ctx = {});
Result<EmptyResponse> UpdateRegistry(const SkeldaAPI& api, int64_t id, const models::RegistryUpdate& update,
                                     const Context& ctx = {});
Result<EmptyResponse> DeleteRegistry(const SkeldaAPI& api, int64_t id, const Context& ctx = {});
Result<Response<std::vector<std::string>>> ListRegistryProviderTypes(const SkeldaAPI& api, const Context& ctx = {});

}  // namespace skelda::sdk::client
