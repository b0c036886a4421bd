// The JSON codecs of the statistic models, compiled once here.
// Statistics operation.
#include "sdk/v2.0/statistic.hpp"

#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(Statistic)

namespace skelda::sdk::client {

Result<Response<models::Statistic>> GetStatistic(const SkeldaAPI& api, const CallOptions& ctx) {
  return Call<Response<models::Statistic>>(api, kGetStatistic, {}, ctx);
}

}  // namespace skelda::sdk::client
