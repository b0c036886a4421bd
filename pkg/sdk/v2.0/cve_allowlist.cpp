// The JSON codecs of the cve allowlist models, compiled once here.
// System CVE allowlist operations.
#include "sdk/v2.0/cve_allowlist.hpp"

#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(CVEAllowlistItem)
SKELDA_CODEC(CVEAllowlist)

namespace skelda::sdk::client {

Result<Response<models::CVEAllowlist>> GetSystemCVEAllowlist(const SkeldaAPI& api, const CallOptions& ctx) {
  return Call<Response<models::CVEAllowlist>>(api, kGetSystemCVEAllowlist, {}, ctx);
}

Result<EmptyResponse> PutSystemCVEAllowlist(const SkeldaAPI& api, const models::CVEAllowlist& allowlist,
                                            const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kPutSystemCVEAllowlist, Params().Body(allowlist), ctx);
}

}  // namespace skelda::sdk::client
