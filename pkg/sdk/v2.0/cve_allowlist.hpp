// CVE allowlist models: the allowlist of a project or of the whole system, and its items.
// System CVE allowlist operations: get it, and replace it as a whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

struct CVEAllowlistItem {
  std::string CveID;
  SKELDA_MODEL(CVEAllowlistItem, SKELDA_FIELD(CveID, "cve_id", kOmitEmpty))
};

struct CVEAllowlist {
  DateTime CreationTime;
  std::optional<int64_t> ExpiresAt;  // seconds since the epoch; absent or 0: never expires
  int64_t ID = 0;
  List<CVEAllowlistItem> Items;
  int64_t ProjectID = 0;
  DateTime UpdateTime;
  SKELDA_MODEL(CVEAllowlist,
               SKELDA_FIELD(CreationTime, "creation_time"),
               SKELDA_FIELD(ExpiresAt, "expires_at", kOmitEmpty),
               SKELDA_FIELD(ID, "id", kOmitEmpty),
               SKELDA_FIELD(Items, "items"),
               SKELDA_FIELD(ProjectID, "project_id", kOmitEmpty),
               SKELDA_FIELD(UpdateTime, "update_time"))
};

}  // namespace skelda::sdk::models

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

Result<Response<models::CVEAllowlist>> GetSystemCVEAllowlist(const SkeldaAPI& api, const CallOptions& ctx = {});
Result<EmptyResponse> PutSystemCVEAllowlist(const SkeldaAPI& api, const models::CVEAllowlist& allowlist,
                                            const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
