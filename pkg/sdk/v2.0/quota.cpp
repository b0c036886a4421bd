// The JSON codecs of the quota models, compiled once here, and the reading of a quota's reference.
// Quota operations.
#include "sdk/v2.0/quota.hpp"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "sdk/v2.0/client/paging.hpp"
#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
// Lists, reads and updates quotas by pairing an operation constant with its parameters and handing
// both to the shared call and paging helpers. The three listings take their text filters from one
// place, so a filter added there reaches all of them. Reading a quota's reference is separate from
// the server calls: it parses the raw JSON text kept in a quota that is already decoded.
SKELDA_CODEC(Quota)
SKELDA_CODEC(QuotaUpdateReq)

namespace skelda::sdk::models {

namespace {

// A result of 0 can mean a real zero, a missing key or a value that is not a number; the caller
// cannot tell them apart.
int64_t IntegerMember(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return 0;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (it->is_number_unsigned()) {
    const auto v = it->get<uint64_t>();
    return v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? 0 : static_cast<int64_t>(v);
  }
  if (it->is_number_float()) {
    // A number written with a fraction or an exponent (3.0, 1e3) counts as its whole part.
    const double d = it->get<double>();
    // The bound lies just under the int64_t maximum (about 9.223e18), because casting a double
    // outside the range is undefined. So 1e19 reads as 0.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
    // The cast cuts toward zero: 3.7 gives 3 and -3.7 gives -3.
    return static_cast<int64_t>(d);
  }
  return 0;
}

std::string TextMember(const Json& object, const char* key) {
  auto it = object.find(key);
  // The type is checked first because get<std::string>() throws on a number or null.
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<QuotaRef> ReadQuotaRef(const Quota& quota) {
  if (quota.Ref.text.empty()) return std::nullopt;
  // With exceptions turned off, malformed text yields a discarded value instead of a throw. That
  // value is no object, so the next check covers it together with arrays and null.
  const Json ref = Json::parse(quota.Ref.text, nullptr, false);
  if (!ref.is_object()) return std::nullopt;
  return QuotaRef{
      .ID = IntegerMember(ref, "id"), .Name = TextMember(ref, "name"), .OwnerName = TextMember(ref, "owner_name")};
}

}  // namespace skelda::sdk::models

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
                                               const CallOptions& ctx) {
  return Call<ListResponse<models::Quota>>(
      api, kListQuotas, Filters(params).QueryInt("page", params.Page).QueryInt("page_size", params.PageSize), ctx);
}

Result<std::vector<models::Quota>> ListAllQuotas(const SkeldaAPI& api, const ListQuotasParams& params,
                                                 const CallOptions& ctx) {
  return ListAll<models::Quota>(api, kListQuotas, Filters(params), ctx);
}

Status ListQuotaPages(const SkeldaAPI& api, const ListQuotasParams& params, const TextPageSink<models::Quota>& sink,
                      const CallOptions& ctx) {
  return ListPages(api, kListQuotas, Filters(params), sink, ctx);
}

Result<Response<models::Quota>> GetQuota(const SkeldaAPI& api, int64_t id, const CallOptions& ctx) {
  return Call<Response<models::Quota>>(api, kGetQuota, Params().Path("id", id), ctx);
}

Result<EmptyResponse> UpdateQuota(const SkeldaAPI& api, int64_t id, const models::QuotaUpdateReq& update,
                                  const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kUpdateQuota, Params().Path("id", id).Body(update), ctx);
}

}  // namespace skelda::sdk::client
