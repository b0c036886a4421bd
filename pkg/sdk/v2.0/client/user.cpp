// User operations.
#include "sdk/v2.0/client/user.hpp"

namespace skelda::sdk::client {

// Passes kGetCurrentUserInfo to Call with the caller's context; its path has no placeholders.
Result<Response<models::UserResp>> GetCurrentUserInfo(const SkeldaAPI& api, const Context& ctx) {
  return Call<Response<models::UserResp>>(api, kGetCurrentUserInfo, {}, ctx);
}

}  // namespace skelda::sdk::client
