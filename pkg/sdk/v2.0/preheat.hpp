// Preheat models: a preheat provider instance.
// Preheat provider instance operations.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// Pairs the Instance record with the operations that list, create and delete preheat provider
// instances. The same struct is the creation body and the list element. Each Operation constant
// holds the method, path, success status and declared error statuses of one REST call, and the
// functions hand it to the shared helpers with their parameters. Lookup goes by id through the
// listing, while deletion addresses an instance by name.
struct Instance {
  std::optional<std::map<std::string, std::string>> AuthInfo;  // the provider's credentials
  std::string AuthMode;                                        // "NONE", "BASIC", "OAUTH"
  // Written even when false, as are Enabled and Insecure, because these keys lack the omit-empty
  // option.
  bool Default = false;
  std::string Description;
  bool Enabled = false;
  std::string Endpoint;
  int64_t ID = 0;
  bool Insecure = false;  // the server does not verify the provider's certificate
  std::string Name;
  int64_t SetupTimestamp = 0;  // seconds since the epoch
  std::string Status;
  std::string Vendor;  // "dragonfly", "kraken"
  SKELDA_MODEL(Instance, SKELDA_FIELD(AuthInfo, "auth_info", kOmitEmpty),
               SKELDA_FIELD(AuthMode, "auth_mode", kOmitEmpty), SKELDA_FIELD(Default, "default"),
               SKELDA_FIELD(Description, "description", kOmitEmpty), SKELDA_FIELD(Enabled, "enabled"),
               SKELDA_FIELD(Endpoint, "endpoint", kOmitEmpty), SKELDA_FIELD(ID, "id", kOmitEmpty),
               SKELDA_FIELD(Insecure, "insecure"), SKELDA_FIELD(Name, "name", kOmitEmpty),
               SKELDA_FIELD(SetupTimestamp, "setup_timestamp", kOmitEmpty), SKELDA_FIELD(Status, "status", kOmitEmpty),
               SKELDA_FIELD(Vendor, "vendor", kOmitEmpty))
};

// The instance a preheat instance create sends, from the instance commands and from a
// configuration document alike: the values as given (no defaults of its own).
inline Instance NewInstance(std::string name, std::string vendor, std::string endpoint, std::string description,
                            std::string auth_mode, std::optional<std::map<std::string, std::string>> auth_info,
                            bool enabled, bool insecure, bool is_default) {
  Instance i;
  i.Name = std::move(name);
  i.Vendor = std::move(vendor);
  i.Endpoint = std::move(endpoint);
  i.Description = std::move(description);
  i.AuthMode = std::move(auth_mode);
  i.AuthInfo = std::move(auth_info);
  i.Enabled = enabled;
  i.Insecure = insecure;
  i.Default = is_default;
  return i;
}

}  // namespace skelda::sdk::models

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
inline constexpr Operation kUpdateInstance{.id = "UpdateInstance",
                                           .method = "PUT",
                                           .path = "/p2p/preheat/instances/{preheat_instance_name}",
                                           .success = 200,
                                           .errors = {400, 401, 403, 404, 500}};
// Also serves ListAllInstances and FindInstanceById, so a change here reaches all three.
inline constexpr Operation kListInstances{.id = "ListInstances",
                                          .method = "GET",
                                          .path = "/p2p/preheat/instances",
                                          .success = 200,
                                          .errors = {400, 401, 403, 404, 500}};

Result<ListResponse<models::Instance>> ListInstances(const SkeldaAPI& api, const PageQuery& query = {},
                                                     const CallOptions& ctx = {});
// Every instance: all pages of 100.
Result<std::vector<models::Instance>> ListAllInstances(const SkeldaAPI& api, const CallOptions& ctx = {});
// The first instance with this id, walking every page.
Result<std::optional<models::Instance>> FindInstanceById(const SkeldaAPI& api, int64_t id, const CallOptions& ctx = {});
Result<CreatedResponse> CreateInstance(const SkeldaAPI& api, const models::Instance& instance, const CallOptions& ctx = {});
// Replaces the instance named `name` (a secret sent as "*****" keeps the stored one).
Result<EmptyResponse> UpdateInstance(const SkeldaAPI& api, const std::string& name, const models::Instance& instance,
                                     const CallOptions& ctx = {});
Result<EmptyResponse> DeleteInstance(const SkeldaAPI& api, const std::string& name, const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
