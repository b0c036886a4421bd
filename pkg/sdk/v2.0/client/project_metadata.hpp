// Project metadata operations: list a project's metadata, and update the project with new
// metadata.
#pragma once

#include <string>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/project_metadata.hpp"

namespace skelda::sdk::client {

inline constexpr Operation kListProjectMetadatas{.id = "listProjectMetadatas",
                                                 .method = "GET",
                                                 .path = "/projects/{project_name_or_id}/metadatas/",
                                                 .success = 200,
                                                 .errors = {400, 401, 403, 404, 500}};
inline constexpr Operation kUpdateProject{.id = "updateProject",
                                          .method = "PUT",
                                          .path = "/projects/{project_name_or_id}",
                                          .success = 200,
                                          .errors = {400, 401, 403, 404, 500}};

// `is_name` fills the X-Is-Resource-Name header: the path holds a name (true) or an ID (false).
Result<Response<models::ProjectMetadatas>> ListProjectMetadatas(const SkeldaAPI& api, const std::string& name_or_id,
                                                               bool is_name, const Context& ctx = {});
Result<EmptyResponse> UpdateProject(const SkeldaAPI& api, const std::string& name_or_id, bool is_name,
                                    const models::ProjectMetadataReq& project, const Context& ctx = {});

}  // namespace skelda::sdk::client
