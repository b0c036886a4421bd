// The JSON codecs of the systeminfo models, compiled once here.
// System information operations.
#include "sdk/v2.0/systeminfo.hpp"

#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(AuthproxySetting)
SKELDA_CODEC(GeneralInfo)
SKELDA_CODEC(Storage)
SKELDA_CODEC(SystemInfo)

namespace skelda::sdk::client {

Result<Response<models::GeneralInfo>> GetSystemInfo(const SkeldaAPI& api, const CallOptions& ctx) {
  return Call<Response<models::GeneralInfo>>(api, kGetSystemInfo, {}, ctx);
}

Result<Response<models::SystemInfo>> GetVolumes(const SkeldaAPI& api, const CallOptions& ctx) {
  return Call<Response<models::SystemInfo>>(api, kGetVolumes, {}, ctx);
}

}  // namespace skelda::sdk::client
