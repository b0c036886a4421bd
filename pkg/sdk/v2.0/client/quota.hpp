// Quota operations: list, get, update.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/quota.hpp"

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
                                               const Context& ctx = {});
// Every quota with the texts of `params` (its paging is replaced by pages of 100).
Result<std::vector<models::Quota>> ListAllQuotas(const SkeldaAPI& api, const ListQuotasParams& params = {},
                                                 const Context& ctx = {});
Result<Response<models::Quota>> GetQuota(const SkeldaAPI& api, int64_t id, const Context& ctx = {});
Result<EmptyResponse> UpdateQuota(const SkeldaAPI& api, int64_t id, const models::QuotaUpdateReq& update,
                                  const Context& ctx = {});

}  // namespace skelda::sdk::client
