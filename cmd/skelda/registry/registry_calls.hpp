// Registry endpoint wrappers: list, create, view, update, delete, provider types, id by name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cmd/skelda/run/api_list_flags.hpp"
#include "cmd/skelda/run/api_client.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/registry.hpp"

namespace skelda::cmd::registry {

using ListRegistriesOK = sdk::client::ListResponse<sdk::models::Registry>;
using GetRegistryOK = sdk::client::Response<sdk::models::Registry>;

// One page of endpoints. `page` and `page_size` are always sent (0 when not set); `name`, `q`
// and `sort` only when not empty.
Result<ListRegistriesOK> ListRegistries(const Client& client, const ListFlags& flags = {});

// The endpoints a form offers: one listing request without paging or filter parameters.
Result<std::vector<sdk::models::Registry>> ListRegistriesForForm(const Client& client);

// Posts the whole record (id 0, zero date-times, the credential always present).
Status CreateRegistry(const Client& client, const sdk::models::Registry& registry);

Status DeleteRegistry(const Client& client, int64_t id);

// A record with id 0 is "registry is not found".
Result<GetRegistryOK> ViewRegistry(const Client& client, int64_t id);

// The record; a 404 answer or a record with id 0 is "registry is not found" (kNotFound), any
// other failure is returned as it is.
Result<sdk::models::Registry> GetRegistryResponse(const Client& client, int64_t id);

// Sends all seven update keys from the record, empty texts included. The type is not sent.
Status UpdateRegistry(const Client& client, const sdk::models::Registry& registry, int64_t id);

// The provider type names the server's replication adapters support, in the server's order.
Result<std::vector<std::string>> GetRegistryProviders(const Client& client);

// The id of the first endpoint whose name is exactly `name`, 0 when none is. Walks every page
// (100 per page until a short page).
Result<int64_t> GetRegistryIdByName(const Client& client, const std::string& name);

}  // namespace skelda::cmd::registry
