// Label operations.
#include "sdk/v2.0/client/label.hpp"

#include "sdk/v2.0/client/paging.hpp"

namespace skelda::sdk::client {

namespace {

// Turns typed label calls into Params and passes them with a declared operation to Call or
// FindFirst. Listing and the search by name share ListParams, so both send the same filters.
// Integers without a value and an empty q or sort are left out, while scope goes through SetQuery
// and is sent even when empty.
Params ListParams(const ListLabelsParams& p) {
  return Params()
      .QueryInt("page", p.Page)
      .QueryInt("page_size", p.PageSize)
      .QueryInt("project_id", p.ProjectID)
      .SetQuery("scope", p.Scope)
      .Query("q", p.Q)
      .Query("sort", p.Sort);
}

}  // namespace

Result<CreatedResponse> CreateLabel(const SkeldaAPI& api, const models::Label& label, const Context& ctx) {
  return Call<CreatedResponse>(api, kCreateLabel, Params().Body(label), ctx);
}

Result<ListResponse<models::Label>> ListLabels(const SkeldaAPI& api, const ListLabelsParams& params,
                                               const Context& ctx) {
  return Call<ListResponse<models::Label>>(api, kListLabels, ListParams(params), ctx);
}

Result<Response<models::Label>> GetLabelByID(const SkeldaAPI& api, int64_t id, const Context& ctx) {
  return Call<Response<models::Label>>(api, kGetLabelByID, Params().Path("label_id", id), ctx);
}

// The label to change is chosen by `id` alone; an ID inside `label` would only travel in the JSON
// body.
Result<EmptyResponse> UpdateLabel(const SkeldaAPI& api, int64_t id, const models::Label& label, const Context& ctx) {
  return Call<EmptyResponse>(api, kUpdateLabel, Params().Path("label_id", id).Body(label), ctx);
}

Result<EmptyResponse> DeleteLabel(const SkeldaAPI& api, int64_t id, const Context& ctx) {
  return Call<EmptyResponse>(api, kDeleteLabel, Params().Path("label_id", id), ctx);
}

Result<std::optional<models::Label>> FindLabelByName(const SkeldaAPI& api, const ListLabelsParams& params,
                                                     const std::string& name, const Context& ctx) {
  // The predicate compares names exactly, so "Bug" does not match "bug", and the filters in
  // `params` still apply to the listing.
  return FindFirst<models::Label>(
      api, kListLabels, ListParams(params), [&](const models::Label& l) { return l.Name == name; }, ctx);
}

}  // namespace skelda::sdk::client
