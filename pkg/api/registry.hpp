// Registry endpoint wrappers: list, create, view, update, delete, provider types, id by name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/list_flags.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/models/registry.hpp"

namespace skelda::api {

using ListRegistriesOK = sdk::client::ListResponse<sdk::models::Registry>;
using GetRegistryOK = sdk::client::Response<sdk::models::Registry>;

struct RegistryCredential {
  std::string AccessKey;
  std::string Type;
  std::string AccessSecret;
  SKELDA_MODEL(RegistryCredential,
               SKELDA_FIELD(AccessKey, "access_key"),
               SKELDA_FIELD(Type, "type"),
               SKELDA_FIELD(AccessSecret, "access_secret"))
};

// The values of a new endpoint, as the create command and its form fill them in.
struct CreateRegView {
  std::string Name;
  std::string Type;
  std::string Description;
  std::string URL;
  RegistryCredential Credential;
  bool Insecure = false;
};

// One page of endpoints. `page` and `page_size` are always sent (0 when not set); `name`, `q`
// and `sort` only when not empty.
Result<ListRegistriesOK> ListRegistries(const ListFlags& flags = {});

// Posts the whole record: id 0, zero date-times, the credential always present.
Status CreateRegistry(const CreateRegView& view);

Status DeleteRegistry(int64_t id);

// A record with id 0 is "registry is not found".
Result<GetRegistryOK> ViewRegistry(int64_t id);

// The record, or nothing when it cannot be fetched or has id 0.
std::optional<sdk::models::Registry> GetRegistryResponse(int64_t id);

// Sends all seven update keys from the record, empty texts included. The type is not sent.
Status UpdateRegistry(const sdk::models::Registry& registry, int64_t id);

// The provider type names the server's replication adapters support, in the server's order.
Result<std::vector<std::string>> GetRegistryProviders();

// The id of the first endpoint whose name is exactly `name`, 0 when none is. Walks every page
// (100 per page until a short page).
Result<int64_t> GetRegistryIdByName(const std::string& name);

}  // namespace skelda::api
