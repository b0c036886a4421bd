// Project metadata models: the key-to-text mapping the server keeps for a project, and the
// project update body that carries only metadata.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/model.hpp"
#include "sdk/v2.0/project.hpp"

namespace skelda::sdk::models {

// Whatever keys the server keeps, each with its text.
using ProjectMetadatas = std::map<std::string, std::string>;

// The project update body holding only "metadata"; empty members of it are left out.
struct ProjectMetadataReq {
  std::optional<ProjectMetadata> Metadata;
  SKELDA_MODEL(ProjectMetadataReq, SKELDA_FIELD(Metadata, "metadata", kOmitEmpty))
};

}  // namespace skelda::sdk::models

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
                                                               bool is_name, const CallOptions& ctx = {});
Result<EmptyResponse> UpdateProject(const SkeldaAPI& api, const std::string& name_or_id, bool is_name,
                                    const models::ProjectMetadataReq& project, const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
