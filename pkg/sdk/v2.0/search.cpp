// The search operation.
#include "sdk/v2.0/search.hpp"

namespace skelda::sdk::client {

Result<Response<models::Search>> Search(const SkeldaAPI& api, const std::string& q, const CallOptions& ctx) {
  return Call<Response<models::Search>>(api, kSearch, Params().Query("q", q), ctx);
}

}  // namespace skelda::sdk::client
