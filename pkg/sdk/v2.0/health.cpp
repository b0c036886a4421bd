// The JSON codecs of the health models, compiled once here.
// Health operation.
#include "sdk/v2.0/health.hpp"

#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(ComponentHealthStatus)
SKELDA_CODEC(OverallHealthStatus)

namespace skelda::sdk::client {

Result<Response<models::OverallHealthStatus>> GetHealth(const SkeldaAPI& api, const CallOptions& ctx) {
  return Call<Response<models::OverallHealthStatus>>(api, kGetHealth, {}, ctx);
}

}  // namespace skelda::sdk::client
