// The JSON codecs of the registry models, compiled once here.
// Registry endpoint operations.
#include "sdk/v2.0/registry.hpp"

#include "sdk/v2.0/client/paging.hpp"
#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
// Turns each registry endpoint call into an operation constant plus path, query and body
// parameters, and leaves sending and decoding to the shared helpers. Creation sends a full record,
// while an update sends a body of optional members, so a caller sets just what should change. The
// lookup by name uses the same listing operation as the plain list and compares names on the
// client side.
SKELDA_CODEC(RegistryCredential)
SKELDA_CODEC(Registry)
SKELDA_CODEC(RegistryUpdate)

namespace skelda::sdk::client {

Result<ListResponse<models::Registry>> ListRegistries(const SkeldaAPI& api, const ListRegistriesParams& params,
                                                      const CallOptions& ctx) {
  return Call<ListResponse<models::Registry>>(api, kListRegistries,
                                              Params()
                                                  .Query("name", params.Name)
                                                  .Query("q", params.Q)
                                                  .Query("sort", params.Sort)
                                                  .QueryInt("page", params.Page)
                                                  .QueryInt("page_size", params.PageSize),
                                              ctx);
}

Result<std::vector<models::Registry>> ListAllRegistries(const SkeldaAPI& api, const CallOptions& ctx) {
  return ListAll<models::Registry>(api, kListRegistries, Params(), ctx);
}

Result<std::optional<models::Registry>> FindRegistryByName(const SkeldaAPI& api, const std::string& name,
                                                           const CallOptions& ctx) {
  return FindFirst<models::Registry>(
      api, kListRegistries, Params(), [&](const models::Registry& r) { return r.Name == name; }, ctx);
}

Result<CreatedResponse> CreateRegistry(const SkeldaAPI& api, const models::Registry& registry, const CallOptions& ctx) {
  return Call<CreatedResponse>(api, kCreateRegistry, Params().Body(registry), ctx);
}

Result<Response<models::Registry>> GetRegistry(const SkeldaAPI& api, int64_t id, const CallOptions& ctx) {
  return Call<Response<models::Registry>>(api, kGetRegistry, Params().Path("id", id), ctx);
}

Result<EmptyResponse> UpdateRegistry(const SkeldaAPI& api, int64_t id, const models::RegistryUpdate& update,
                                     const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kUpdateRegistry, Params().Path("id", id).Body(update), ctx);
}

Result<EmptyResponse> DeleteRegistry(const SkeldaAPI& api, int64_t id, const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kDeleteRegistry, Params().Path("id", id), ctx);
}

Result<Response<std::vector<std::string>>> ListRegistryProviderTypes(const SkeldaAPI& api, const CallOptions& ctx) {
  return Call<Response<std::vector<std::string>>>(api, kListRegistryProviderTypes, {}, ctx);
}

}  // namespace skelda::sdk::client
