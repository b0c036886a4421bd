// Ping operation.
#include "sdk/v2.0/ping.hpp"

namespace skelda::sdk::client {

Result<Response<std::string>> GetPing(const SkeldaAPI& api, const CallOptions& ctx) {
  return Call<Response<std::string>>(api, kGetPing, {}, ctx);
}

}  // namespace skelda::sdk::client
