// Repository model: one repository of a project, as the server sends it.
// Repository operations: list the repositories of a project, get and delete one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// `Name` is the full name, project first: PROJECT/REPOSITORY, where REPOSITORY may hold "/".
struct Repository {
  int64_t ArtifactCount = 0;
  std::optional<DateTime> CreationTime;  // absent stays absent (an empty cell, no key)
  std::string Description;
  int64_t ID = 0;
  std::string Name;
  int64_t ProjectID = 0;
  int64_t PullCount = 0;
  DateTime UpdateTime;
  SKELDA_MODEL(Repository,
               SKELDA_FIELD(ArtifactCount, "artifact_count"),
               SKELDA_FIELD(CreationTime, "creation_time", kOmitEmpty),
               SKELDA_FIELD(Description, "description", kOmitEmpty),
               SKELDA_FIELD(ID, "id", kOmitEmpty),
               SKELDA_FIELD(Name, "name", kOmitEmpty),
               SKELDA_FIELD(ProjectID, "project_id", kOmitEmpty),
               SKELDA_FIELD(PullCount, "pull_count"),
               SKELDA_FIELD(UpdateTime, "update_time", kOmitEmpty))
};

}  // namespace skelda::sdk::models

namespace skelda::sdk::client {

inline constexpr Operation kListRepositories{.id = "listRepositories",
                                             .method = "GET",
                                             .path = "/projects/{project_name}/repositories",
                                             .success = 200,
                                             .errors = {400, 401, 403, 404, 500}};
inline constexpr Operation kGetRepository{.id = "getRepository",
                                          .method = "GET",
                                          .path = "/projects/{project_name}/repositories/{repository_name}",
                                          .success = 200,
                                          .errors = {400, 401, 403, 404, 500}};
inline constexpr Operation kDeleteRepository{.id = "deleteRepository",
                                             .method = "DELETE",
                                             .path = "/projects/{project_name}/repositories/{repository_name}",
                                             .success = 200,
                                             .errors = {400, 401, 403, 404, 500}};

// Query of the listing: texts are sent when not empty, numbers whenever given.
using ListRepositoriesParams = PageQuery;

Result<ListResponse<models::Repository>> ListRepositories(const SkeldaAPI& api, const std::string& project_name,
                                                          const ListRepositoriesParams& params = {},
                                                          const CallOptions& ctx = {});
// Every repository of the project.
Result<std::vector<models::Repository>> ListAllRepositories(const SkeldaAPI& api, const std::string& project_name,
                                                            const CallOptions& ctx = {});
// `repository_name` is the name inside the project (team/app of library/team/app); it travels
// as one path segment.
Result<Response<models::Repository>> GetRepository(const SkeldaAPI& api, const std::string& project_name,
                                                   const std::string& repository_name, const CallOptions& ctx = {});
Result<EmptyResponse> DeleteRepository(const SkeldaAPI& api, const std::string& project_name,
                                       const std::string& repository_name, const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
