// System CVE allowlist operations: get it, and replace it as a whole.
#pragma once

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/cve_allowlist.hpp"

namespace skelda::sdk::client {

inline constexpr Operation kGetSystemCVEAllowlist{.id = "getSystemCVEAllowlist",
                                                  .method = "GET",
                                                  .path = "/system/CVEAllowlist",
                                                  .success = 200,
                                                  .errors = {401, 500}};
inline constexpr Operation kPutSystemCVEAllowlist{.id = "putSystemCVEAllowlist",
                                                  .method = "PUT",
                                                  .path = "/system/CVEAllowlist",
                                                  .success = 200,
                                                  .errors = {401, 403, 500}};

Result<Response<models::CVEAllowlist>> GetSystemCVEAllowlist(const SkeldaAPI& api, const Context& ctx = {});
Result<EmptyResponse> PutSystemCVEAllowlist(const SkeldaAPI& api, const models::CVEAllowlist& allowlist,
                                            const Context& ctx = {});

}  // namespace skelda::sdk::client
