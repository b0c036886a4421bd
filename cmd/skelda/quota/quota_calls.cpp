// Quota wrappers.
#include "cmd/skelda/quota/quota_calls.hpp"

#include "sdk/v2.0/quota.hpp"
#include "cmd/skelda/run/client.hpp"
#include "cmd/skelda/run/format.hpp"

namespace skelda::cmd::quota {

namespace client = sdk::client;
namespace models = sdk::models;

// Wraps the SDK's quota requests behind a Client. Functions that send a request themselves first
// call Use for the context and the API handle, and return its error unchanged. GetQuotaByRef
// searches the result of GetAllQuotas, which itself goes through ListQuota when a page size is
// set.
Result<ListQuotasOK> ListQuota(const Client& client, const ListQuotaFlags& flags) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::ListQuotas(*api,
                            {.Page = flags.Page,
                             .PageSize = flags.PageSize,
                             .Sort = flags.Sort,
                             .Reference = flags.Reference,
                             .ReferenceID = flags.ReferenceID},
                            ctx);
}

Result<std::vector<models::Quota>> GetAllQuotas(const Client& client, const ListQuotaFlags& flags) {
  // A page size of 25 with page 2 sends one request for that page; with size 0 the page number is
  // not used.
  if (flags.PageSize != 0) {
    auto page = ListQuota(client, flags);
    if (!page) return page.error();
    return std::vector<models::Quota>(std::move(page->Payload));
  }
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::ListAllQuotas(
      *api, {.Sort = flags.Sort, .Reference = flags.Reference, .ReferenceID = flags.ReferenceID}, ctx);
}

Result<models::Quota> GetQuota(const Client& client, int64_t id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto got = client::GetQuota(*api, id, ctx);
  if (!got) return got.error();
  return std::move(got->Payload);
}

Result<models::Quota> GetQuotaByRef(const Client& client, int64_t project_id) {
  // Default flags mean page size 0, so the search covers the whole listing and not just one page.
  auto all = GetAllQuotas(client);
  if (!all) return all.error();
  for (auto& quota : *all) {
    auto ref = models::ReadQuotaRef(quota);
    if (!ref) return Error("unable to get projectID from quotaRef: Error: Ref is not of expected type");
    if (ref->ID == project_id) return std::move(quota);
  }
  // Marks the case in which the listing worked but no reference matched, also for an empty
  // listing.
  return Error("unable to find quota with projectID", ErrorKind::kNotFound);
}

Status UpdateQuota(const Client& client, int64_t id, const models::QuotaUpdateReq& update) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // Only success or the error is passed on; the response itself is dropped.
  auto updated = client::UpdateQuota(*api, id, update, ctx);
  if (!updated) return updated.error();
  return Ok();
}

Result<int64_t> QuotaStorageBytes(std::string_view text) {
  if (text == "-1") return int64_t{-1};
  return cmd::StorageStringToBytes(text);
}

}  // namespace skelda::cmd::quota
