// System information operations.
#include "sdk/v2.0/client/systeminfo.hpp"

namespace skelda::sdk::client {

Result<Response<models::GeneralInfo>> GetSystemInfo(const SkeldaAPI& api, const Context& ctx) {
  return Call<Response<models::GeneralInfo>>(api, kGetSystemInfo, {}, ctx);
}

Result<Response<models::SystemInfo>> GetVolumes(const SkeldaAPI& api, const Context& ctx) {
  return Call<Response<models::SystemInfo>>(api, kGetVolumes, {}, ctx);
}

}  // namespace skelda::sdk::client
