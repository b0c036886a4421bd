// The JSON codecs of the preheat models, compiled once here.
// Preheat provider instance operations.
#include "sdk/v2.0/preheat.hpp"

#include "sdk/v2.0/client/paging.hpp"
#include "sdk/v2.0/models/codec.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
// Emits the JSON codec of Instance and implements the preheat operations as thin calls: each one
// pairs an Operation constant with its parameters and leaves the request to Call, ListAll or
// FindFirst. The three listing functions share kListInstances and differ in how many pages they
// walk and what they keep.
SKELDA_CODEC(Instance)

namespace skelda::sdk::client {

Result<ListResponse<models::Instance>> ListInstances(const SkeldaAPI& api, const PageQuery& query, const CallOptions& ctx) {
  return Call<ListResponse<models::Instance>>(api, kListInstances, Params().Paging(query), ctx);
}

Result<std::vector<models::Instance>> ListAllInstances(const SkeldaAPI& api, const CallOptions& ctx) {
  return ListAll<models::Instance>(api, kListInstances, Params(), ctx);
}

Result<std::optional<models::Instance>> FindInstanceById(const SkeldaAPI& api, int64_t id, const CallOptions& ctx) {
  return FindFirst<models::Instance>(
      api, kListInstances, Params(), [&](const models::Instance& i) { return i.ID == id; }, ctx);
}

Result<CreatedResponse> CreateInstance(const SkeldaAPI& api, const models::Instance& instance, const CallOptions& ctx) {
  return Call<CreatedResponse>(api, kCreateInstance, Params().Body(instance), ctx);
}

Result<EmptyResponse> UpdateInstance(const SkeldaAPI& api, const std::string& name, const models::Instance& instance,
                                     const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kUpdateInstance, Params().Path("preheat_instance_name", name).Body(instance), ctx);
}

Result<EmptyResponse> DeleteInstance(const SkeldaAPI& api, const std::string& name, const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kDeleteInstance, Params().Path("preheat_instance_name", name), ctx);
}

}  // namespace skelda::sdk::client
