// Statistics operation.
#include "sdk/v2.0/client/statistic.hpp"

namespace skelda::sdk::client {

Result<Response<models::Statistic>> GetStatistic(const SkeldaAPI& api, const Context& ctx) {
  return Call<Response<models::Statistic>>(api, kGetStatistic, {}, ctx);
}

}  // namespace skelda::sdk::client
