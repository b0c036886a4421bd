// System CVE allowlist operations.
#include "sdk/v2.0/client/system_cve_allowlist.hpp"

namespace skelda::sdk::client {

Result<Response<models::CVEAllowlist>> GetSystemCVEAllowlist(const SkeldaAPI& api, const Context& ctx) {
  return Call<Response<models::CVEAllowlist>>(api, kGetSystemCVEAllowlist, {}, ctx);
}

Result<EmptyResponse> PutSystemCVEAllowlist(const SkeldaAPI& api, const models::CVEAllowlist& allowlist,
                                            const Context& ctx) {
  return Call<EmptyResponse>(api, kPutSystemCVEAllowlist, Params().Body(allowlist), ctx);
}

}  // namespace skelda::sdk::client
