// Quota operations.
#include "sdk/v2.0/client/quota.hpp"

#include "sdk/v2.0/client/paging.hpp"

namespace skelda::sdk::client {

namespace {
Params Filters(const ListQuotasParams& params) {
  return Params()
      .Query("reference", params.Reference)
      .Query("reference_id", params.ReferenceID)
      .Query("sort", params.Sort);
}
}  // namespace

Result<ListResponse<models::Quota>> ListQuotas(const SkeldaAPI& api, const ListQuotasParams& params,
                                               const Context& ctx) {
  return Call<ListResponse<models::Quota>>(
      api, kListQuotas, Filters(params).QueryInt("page", params.Page).QueryInt("page_size", params.PageSize), ctx);
}

Result<std::vector<models::Quota>> ListAllQuotas(const SkeldaAPI& api, const ListQuotasParams& params,
                                                 const Context& ctx) {
  return ListAll<models::Quota>(api, kListQuotas, Filters(params), ctx);
}

Result<Response<models::Quota>> GetQuota(const SkeldaAPI& api, int64_t id, const Context& ctx) {
  return Call<Response<models::Quota>>(api, kGetQuota, Params().Path("id", id), ctx);
}

Result<EmptyResponse> UpdateQuota(const SkeldaAPI& api, int64_t id, const models::QuotaUpdateReq& update,
                                  const Context& ctx) {
  return Call<EmptyResponse>(api, kUpdateQuota, Params().Path("id", id).Body(update), ctx);
}

}  // namespace skelda::sdk::client
