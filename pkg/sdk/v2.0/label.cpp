// The JSON codecs of the label model, compiled once here.
// Label operations.
#include "sdk/v2.0/label.hpp"

#include "sdk/v2.0/client/paging.hpp"
#include "sdk/v2.0/models/codec.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
// Expands the label codec and maps each label operation to an Operation constant with its path,
// query or body, run through Call, ListAll or FindFirst. The listings share two query builders:
// one with the caller's paging, one with the filters alone.
SKELDA_CODEC(Label)

namespace skelda::sdk::client {

namespace {

// Zeros are sent too: default params give page=0, page_size=0, project_id=0 and scope=g. SetQuery
// writes scope even when empty, while Query leaves out an empty q or sort.
Params ListParams(const ListLabelsParams& p) {
  return Params()
      .QueryInt("page", p.Page)
      .QueryInt("page_size", p.PageSize)
      .QueryInt("project_id", p.ProjectID)
      .SetQuery("scope", p.Scope)
      .Query("q", p.Q)
      .Query("sort", p.Sort);
}

// The query of a complete listing: the filters, the pages being ListAll's.
Params Filters(const ListLabelsParams& p) {
  // Keep these filters in step with ListParams, or ListLabels and ListAllLabels would select
  // different labels.
  return Params().QueryInt("project_id", p.ProjectID).SetQuery("scope", p.Scope).Query("q", p.Q).Query("sort", p.Sort);
}

}  // namespace

Result<CreatedResponse> CreateLabel(const SkeldaAPI& api, const models::Label& label, const CallOptions& ctx) {
  return Call<CreatedResponse>(api, kCreateLabel, Params().Body(label), ctx);
}

Result<ListResponse<models::Label>> ListLabels(const SkeldaAPI& api, const ListLabelsParams& params,
                                               const CallOptions& ctx) {
  return Call<ListResponse<models::Label>>(api, kListLabels, ListParams(params), ctx);
}

Result<Response<models::Label>> GetLabelByID(const SkeldaAPI& api, int64_t id, const CallOptions& ctx) {
  return Call<Response<models::Label>>(api, kGetLabelByID, Params().Path("label_id", id), ctx);
}

Result<EmptyResponse> UpdateLabel(const SkeldaAPI& api, int64_t id, const models::Label& label, const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kUpdateLabel, Params().Path("label_id", id).Body(label), ctx);
}

Result<EmptyResponse> DeleteLabel(const SkeldaAPI& api, int64_t id, const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kDeleteLabel, Params().Path("label_id", id), ctx);
}

Result<std::vector<models::Label>> ListAllLabels(const SkeldaAPI& api, const ListLabelsParams& params,
                                                 const CallOptions& ctx) {
  return ListAll<models::Label>(api, kListLabels, Filters(params), ctx);
}

Result<std::optional<models::Label>> FindLabelByName(const SkeldaAPI& api, const ListLabelsParams& params,
                                                     const std::string& name, const CallOptions& ctx) {
  return FindFirst<models::Label>(
      api, kListLabels, ListParams(params), [&](const models::Label& l) { return l.Name == name; }, ctx);
}

}  // namespace skelda::sdk::client
