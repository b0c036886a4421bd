// Project operations: create, exists check, list, get, delete, and a project's audit log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <vector>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/project.hpp"

namespace skelda::sdk::client {

inline constexpr Operation kCreateProject{
    .id = "createProject", .method = "POST", .path = "/projects", .success = 201, .errors = {400, 401, 409, 500}};
inline constexpr Operation kHeadProject{
    .id = "headProject", .method = "HEAD", .path = "/projects", .success = 200, .errors = {404, 500}};
inline constexpr Operation kListProjects{
    .id = "listProjects", .method = "GET", .path = "/projects", .success = 200, .errors = {401, 500}};
inline constexpr Operation kGetProject{.id = "getProject",
                                       .method = "GET",
                                       .path = "/projects/{project_name_or_id}",
                                       .success = 200,
                                       .errors = {401, 500}};
inline constexpr Operation kDeleteProject{.id = "deleteProject",
                                          .method = "DELETE",
                                          .path = "/projects/{project_name_or_id}",
                                          .success = 200,
                                          .errors = {400, 403, 404, 412, 500}};
inline constexpr Operation kGetLogs{.id = "getLogs",
                                    .method = "GET",
                                    .path = "/projects/{project_name}/logs",
                                    .success = 200,
                                    .errors = {400, 401, 500}};

// Query of the project listing: page and page size are always sent, texts when not empty,
// `public` when given.
struct ListProjectsParams {
  int64_t Page = 0;
  int64_t PageSize = 0;
  std::string Name;
  std::string Q;
  std::string Sort;
  std::optional<bool> Public;
};

// Query of the log listing: each member is sent only when given (texts: when not empty).
using GetLogsParams = PageQuery;

// The parameters listProjects sends for `params` (for callers that submit the request themselves).
Params ListProjectsRequest(const ListProjectsParams& params);

Result<CreatedResponse> CreateProject(const SkeldaAPI& api, const models::ProjectReq& project,
                                      const Context& ctx = {});
// Success when a project of that name exists; a missing one is the 404 error.
Result<EmptyResponse> HeadProject(const SkeldaAPI& api, const std::string& project_name, const Context& ctx = {});
Result<ListResponse<models::Project>> ListProjects(const SkeldaAPI& api, const ListProjectsParams& params,
                                                   const Context& ctx = {});
// `is_name` fills the X-Is-Resource-Name header: the path holds a name (true) or an ID (false).
Result<Response<models::Project>> GetProject(const SkeldaAPI& api, const std::string& name_or_id, bool is_name,
                                             const Context& ctx = {});
Result<EmptyResponse> DeleteProject(const SkeldaAPI& api, const std::string& name_or_id, bool is_name,
                                    const Context& ctx = {});
// Every project matching the filter (its page and page size are not used).
Result<std::vector<models::Project>> ListAllProjectPages(const SkeldaAPI& api, const ListProjectsParams& params,
                                                         const Context& ctx = {});
Result<ListResponse<models::AuditLog>> GetLogs(const SkeldaAPI& api, const std::string& project_name,
                                               const GetLogsParams& params = {}, const Context& ctx = {});

}  // namespace skelda::sdk::client
