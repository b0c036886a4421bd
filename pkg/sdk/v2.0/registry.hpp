// Registry endpoint models: the endpoint record, its credential and the update request body.
// Registry endpoint operations and the replication adapters' provider types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

struct RegistryCredential {
  std::string AccessKey;
  std::string AccessSecret;
  std::string Type;  // the credential type: "basic", "oauth", ...
  SKELDA_MODEL(RegistryCredential,
               SKELDA_FIELD(AccessKey, "access_key", kOmitEmpty),
               SKELDA_FIELD(AccessSecret, "access_secret", kOmitEmpty),
               SKELDA_FIELD(Type, "type", kOmitEmpty))
};

// The date-times are always written (the zero time when not set), as is the id.
struct Registry {
  DateTime CreationTime;
  std::optional<RegistryCredential> Credential;
  std::string Description;
  int64_t ID = 0;
  bool Insecure = false;  // the server does not verify the endpoint's TLS certificate
  std::string Name;
  std::string Status;
  std::string Type;  // the provider type
  DateTime UpdateTime;
  std::string URL;
  SKELDA_MODEL(Registry,
               SKELDA_FIELD(CreationTime, "creation_time"),
               SKELDA_FIELD(Credential, "credential", kOmitEmpty),
               SKELDA_FIELD(Description, "description", kOmitEmpty),
               SKELDA_FIELD(ID, "id"),
               SKELDA_FIELD(Insecure, "insecure", kOmitEmpty),
               SKELDA_FIELD(Name, "name", kOmitEmpty),
               SKELDA_FIELD(Status, "status", kOmitEmpty),
               SKELDA_FIELD(Type, "type", kOmitEmpty),
               SKELDA_FIELD(UpdateTime, "update_time"),
               SKELDA_FIELD(URL, "url", kOmitEmpty))
};

// The update request body: each key is left out only when absent (an empty text is sent). The
// provider type of an endpoint cannot be changed, so there is none.
struct RegistryUpdate {
  std::optional<std::string> AccessKey;
  std::optional<std::string> AccessSecret;
  std::optional<std::string> CredentialType;
  std::optional<std::string> Description;
  std::optional<bool> Insecure;
  std::optional<std::string> Name;
  std::optional<std::string> URL;
  SKELDA_MODEL(RegistryUpdate,
               SKELDA_FIELD(AccessKey, "access_key", kOmitEmpty),
               SKELDA_FIELD(AccessSecret, "access_secret", kOmitEmpty),
               SKELDA_FIELD(CredentialType, "credential_type", kOmitEmpty),
               SKELDA_FIELD(Description, "description", kOmitEmpty),
               SKELDA_FIELD(Insecure, "insecure", kOmitEmpty),
               SKELDA_FIELD(Name, "name", kOmitEmpty),
               SKELDA_FIELD(URL, "url", kOmitEmpty))
};

// The endpoint a registry create sends, from the registry commands and from a configuration
// document alike: the values as given (no defaults of its own).
inline Registry NewRegistry(std::string name, std::string type, std::string url, std::string description, bool insecure,
                            std::optional<RegistryCredential> credential) {
  Registry r;
  r.Name = std::move(name);
  r.Type = std::move(type);
  r.URL = std::move(url);
  r.Description = std::move(description);
  r.Insecure = insecure;
  r.Credential = std::move(credential);
  return r;
}

// The body of a registry update, from both sides alike: a key for each value given (an empty
// text is sent too), none for a value left out; the type cannot be changed, so it has no key.
inline RegistryUpdate RegistryUpdateOf(std::optional<std::string> name, std::optional<std::string> url,
                                       std::optional<std::string> description, std::optional<bool> insecure,
                                       std::optional<std::string> credential_type,
                                       std::optional<std::string> access_key,
                                       std::optional<std::string> access_secret) {
  return RegistryUpdate{.AccessKey = std::move(access_key),
                        .AccessSecret = std::move(access_secret),
                        .CredentialType = std::move(credential_type),
                        .Description = std::move(description),
                        .Insecure = insecure,
                        .Name = std::move(name),
                        .URL = std::move(url)};
}

}  // namespace skelda::sdk::models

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
                                                      const CallOptions& ctx = {});
// The first endpoint named exactly `name` (every page is searched until it is found).
// Every registry endpoint (pages of ListAll, side by side).
Result<std::vector<models::Registry>> ListAllRegistries(const SkeldaAPI& api, const CallOptions& ctx = {});
Result<std::optional<models::Registry>> FindRegistryByName(const SkeldaAPI& api, const std::string& name,
                                                           const CallOptions& ctx = {});
Result<CreatedResponse> CreateRegistry(const SkeldaAPI& api, const models::Registry& registry,
                                       const CallOptions& ctx = {});
Result<Response<models::Registry>> GetRegistry(const SkeldaAPI& api, int64_t id, const CallOptions& ctx = {});
Result<EmptyResponse> UpdateRegistry(const SkeldaAPI& api, int64_t id, const models::RegistryUpdate& update,
                                     const CallOptions& ctx = {});
Result<EmptyResponse> DeleteRegistry(const SkeldaAPI& api, int64_t id, const CallOptions& ctx = {});
Result<Response<std::vector<std::string>>> ListRegistryProviderTypes(const SkeldaAPI& api, const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
