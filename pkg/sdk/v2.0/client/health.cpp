// Health operation.
#include "sdk/v2.0/client/health.hpp"

namespace skelda::sdk::client {

// Runs the health operation through Call with empty parameters and the caller's context passed on.
Result<Response<models::OverallHealthStatus>> GetHealth(const SkeldaAPI& api, const Context& ctx) {
  return Call<Response<models::OverallHealthStatus>>(api, kGetHealth, {}, ctx);
}

}  // namespace skelda::sdk::client
