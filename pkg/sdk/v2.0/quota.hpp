// Quota models: a project's quota with its limits and usage, and the update request body.
// Quota operations: list, get, update.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/v2.0/client/paging.hpp"
#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// Amounts by resource name; the one resource in use is "storage" (bytes, -1 for no limit).
using ResourceList = std::map<std::string, int64_t>;

struct Quota {
  DateTime CreationTime;
  ResourceList Hard;
  int64_t ID = 0;
  RawJson Ref;  // for a project quota an object with "id", "name" and "owner_name"
  DateTime UpdateTime;
  ResourceList Used;
  SKELDA_MODEL(Quota, SKELDA_FIELD(CreationTime, "creation_time"), SKELDA_FIELD(Hard, "hard", kOmitEmpty),
               SKELDA_FIELD(ID, "id", kOmitEmpty), SKELDA_FIELD(Ref, "ref", kOmitEmpty),
               SKELDA_FIELD(UpdateTime, "update_time"), SKELDA_FIELD(Used, "used", kOmitEmpty))
};

struct QuotaUpdateReq {
  ResourceList Hard;
  SKELDA_MODEL(QuotaUpdateReq, SKELDA_FIELD(Hard, "hard"))
};

// The members of a quota's reference object; a member that is missing or of another type reads
// as 0 or empty.
struct QuotaRef {
  int64_t ID = 0;
  std::string Name;
  std::string OwnerName;
};

// The reference when it is a JSON object; nothing otherwise.
std::optional<QuotaRef> ReadQuotaRef(const Quota& quota);

}  // namespace skelda::sdk::models

namespace skelda::sdk::client {

inline constexpr Operation kListQuotas{
    .id = "listQuotas", .method = "GET", .path = "/quotas", .success = 200, .errors = {401, 403, 500}};
inline constexpr Operation kGetQuota{
    .id = "getQuota", .method = "GET", .path = "/quotas/{id}", .success = 200, .errors = {401, 403, 404, 500}};
inline constexpr Operation kUpdateQuota{
    .id = "updateQuota", .method = "PUT", .path = "/quotas/{id}", .success = 200, .errors = {400, 401, 403, 404, 500}};

// Query of the listing: page and page size are always sent, the texts when not empty.
struct ListQuotasParams {
  int64_t Page = 0;
  int64_t PageSize = 0;
  std::string Sort;
  std::string Reference;
  std::string ReferenceID;
};

Result<ListResponse<models::Quota>> ListQuotas(const SkeldaAPI& api, const ListQuotasParams& params = {},
                                               const CallOptions& ctx = {});
// Every quota with the texts of `params` (its paging is replaced by pages of 100).
Result<std::vector<models::Quota>> ListAllQuotas(const SkeldaAPI& api, const ListQuotasParams& params = {},
                                                 const CallOptions& ctx = {});
// The same quotas, page by page into `sink`.
Status ListQuotaPages(const SkeldaAPI& api, const ListQuotasParams& params, const TextPageSink<models::Quota>& sink,
                      const CallOptions& ctx = {});
Result<Response<models::Quota>> GetQuota(const SkeldaAPI& api, int64_t id, const CallOptions& ctx = {});
Result<EmptyResponse> UpdateQuota(const SkeldaAPI& api, int64_t id, const models::QuotaUpdateReq& update,
                                  const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
