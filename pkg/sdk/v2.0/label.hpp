// Label model: a named, coloured mark of global ("g") or project ("p") scope.
// Label operations: create, list, get, update and delete labels; find one by name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// The date-times are always written (the zero time in request bodies).
struct Label {
  std::string Color;  // hex notation, "#FFFFFF"
  DateTime CreationTime;
  std::string Description;
  int64_t ID = 0;
  std::string Name;
  int64_t ProjectID = 0;
  std::string Scope;  // "g" or "p"
  DateTime UpdateTime;
  SKELDA_MODEL(Label, SKELDA_FIELD(Color, "color", kOmitEmpty), SKELDA_FIELD(CreationTime, "creation_time"),
               SKELDA_FIELD(Description, "description", kOmitEmpty), SKELDA_FIELD(ID, "id", kOmitEmpty),
               SKELDA_FIELD(Name, "name", kOmitEmpty), SKELDA_FIELD(ProjectID, "project_id", kOmitEmpty),
               SKELDA_FIELD(Scope, "scope", kOmitEmpty), SKELDA_FIELD(UpdateTime, "update_time"))
};

}  // namespace skelda::sdk::models

namespace skelda::sdk::client {

inline constexpr Operation kCreateLabel{
    .id = "CreateLabel", .method = "POST", .path = "/labels", .success = 201, .errors = {400, 401, 409, 415, 500}};
inline constexpr Operation kListLabels{
    .id = "ListLabels", .method = "GET", .path = "/labels", .success = 200, .errors = {400, 401, 500}};
inline constexpr Operation kGetLabelByID{
    .id = "GetLabelByID", .method = "GET", .path = "/labels/{label_id}", .success = 200, .errors = {401, 404, 500}};
inline constexpr Operation kUpdateLabel{.id = "UpdateLabel",
                                        .method = "PUT",
                                        .path = "/labels/{label_id}",
                                        .success = 200,
                                        .errors = {400, 401, 404, 409, 500}};
inline constexpr Operation kDeleteLabel{.id = "DeleteLabel",
                                        .method = "DELETE",
                                        .path = "/labels/{label_id}",
                                        .success = 200,
                                        .errors = {400, 401, 404, 500}};

// The query of the listing: page, page_size, scope and project_id always; q and sort when not
// empty.
struct ListLabelsParams {
  int64_t Page = 0;
  int64_t PageSize = 0;
  int64_t ProjectID = 0;
  std::string Scope = "g";
  std::string Q;
  std::string Sort;
};

Result<CreatedResponse> CreateLabel(const SkeldaAPI& api, const models::Label& label, const CallOptions& ctx = {});
Result<ListResponse<models::Label>> ListLabels(const SkeldaAPI& api, const ListLabelsParams& params,
                                               const CallOptions& ctx = {});
Result<Response<models::Label>> GetLabelByID(const SkeldaAPI& api, int64_t id, const CallOptions& ctx = {});
Result<EmptyResponse> UpdateLabel(const SkeldaAPI& api, int64_t id, const models::Label& label,
                                  const CallOptions& ctx = {});
Result<EmptyResponse> DeleteLabel(const SkeldaAPI& api, int64_t id, const CallOptions& ctx = {});

// The first label of that exact name in the listing of `params` (its paging is replaced: every
// page of 100 until a short one); nothing when none has it.
// Every label of the listing (its page and page size are ListAll's).
Result<std::vector<models::Label>> ListAllLabels(const SkeldaAPI& api, const ListLabelsParams& params,
                                                 const CallOptions& ctx = {});
Result<std::optional<models::Label>> FindLabelByName(const SkeldaAPI& api, const ListLabelsParams& params,
                                                     const std::string& name, const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
