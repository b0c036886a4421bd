// Project models: the project record and its metadata, the creation body, audit log entries and
// search results.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/v2.0/client/paging.hpp"
#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/cve_allowlist.hpp"
#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// Every value is a text ("true", "false", a severity, an id).
struct ProjectMetadata {
  // Unset and switched off are different states here: an empty text leaves the key out, while
  // "false" is written as a value. The same holds for each member below.
  std::string AutoScan;
  std::string EnableContentTrust;
  std::string EnableContentTrustCosign;
  std::string PreventVul;
  // A text like its neighbours, although ProjectReq has a boolean member of the same name and key
  // at the top level of its body.
  std::string Public;
  // A number kept as text, so it has to be parsed before it is compared with a numeric id.
  std::string RetentionID;
  std::string ReuseSysCVEAllowlist;
  std::string Severity;
  SKELDA_MODEL(ProjectMetadata,
               SKELDA_FIELD(AutoScan, "auto_scan", kOmitEmpty),
               SKELDA_FIELD(EnableContentTrust, "enable_content_trust", kOmitEmpty),
               SKELDA_FIELD(EnableContentTrustCosign, "enable_content_trust_cosign", kOmitEmpty),
               SKELDA_FIELD(PreventVul, "prevent_vul", kOmitEmpty),
               SKELDA_FIELD(Public, "public", kOmitEmpty),
               SKELDA_FIELD(RetentionID, "retention_id", kOmitEmpty),
               SKELDA_FIELD(ReuseSysCVEAllowlist, "reuse_sys_cve_allowlist", kOmitEmpty),
               SKELDA_FIELD(Severity, "severity", kOmitEmpty))
};

// One project, both as the listing and GetProject return it and as an element of Search. The
// nested allowlist and metadata are optional and must be tested before they are read. The plain
// members cannot tell a missing key from a zero or empty value.
struct Project {
  DateTime CreationTime;
  int64_t CurrentUserRoleID = 0;
  // The key is written even for an empty list, unlike the single role id above, which has the
  // omit-empty option.
  List<int32_t> CurrentUserRoleIds;
  std::optional<CVEAllowlist> CveAllowlist;
  bool Deleted = false;
  std::optional<ProjectMetadata> Metadata;
  std::string Name;
  // 32 bits wide, as is ProjectID, while the project ids in SearchRepository and Repository have
  // 64 bits. A value above 2147483647 does not fit, so mind the narrowing when copying from those.
  int32_t OwnerID = 0;
  std::string OwnerName;
  int32_t ProjectID = 0;
  int64_t RegistryID = 0;  // not 0 for a proxy cache project
  // Written even at 0, so a project without repositories still shows its count.
  int64_t RepoCount = 0;
  bool Togglable = false;
  DateTime UpdateTime;
  SKELDA_MODEL(Project,
               SKELDA_FIELD(CreationTime, "creation_time", kOmitEmpty),
               SKELDA_FIELD(CurrentUserRoleID, "current_user_role_id", kOmitEmpty),
               SKELDA_FIELD(CurrentUserRoleIds, "current_user_role_ids"),
               SKELDA_FIELD(CveAllowlist, "cve_allowlist", kOmitEmpty),
               SKELDA_FIELD(Deleted, "deleted", kOmitEmpty),
               SKELDA_FIELD(Metadata, "metadata", kOmitEmpty),
               SKELDA_FIELD(Name, "name", kOmitEmpty),
               SKELDA_FIELD(OwnerID, "owner_id", kOmitEmpty),
               SKELDA_FIELD(OwnerName, "owner_name", kOmitEmpty),
               SKELDA_FIELD(ProjectID, "project_id", kOmitEmpty),
               SKELDA_FIELD(RegistryID, "registry_id", kOmitEmpty),
               SKELDA_FIELD(RepoCount, "repo_count"),
               SKELDA_FIELD(Togglable, "togglable", kOmitEmpty),
               SKELDA_FIELD(UpdateTime, "update_time", kOmitEmpty))
};

// The body of a project creation; absent members are left out.
struct ProjectReq {
  std::optional<CVEAllowlist> CveAllowlist;
  std::optional<ProjectMetadata> Metadata;
  // The one key of this body without the omit-empty option: it is written even when the text is
  // empty.
  std::string ProjectName;
  // Has three states: absent leaves the key out, while false and true are both sent. A plain bool
  // could not tell absent from false.
  std::optional<bool> Public;
  // Given for a proxy cache project and left absent otherwise; it corresponds to RegistryID in
  // Project.
  std::optional<int64_t> RegistryID;
  // Absent and -1 are not the same: absent sends no key, -1 is sent as a value. A limit of 10 GiB
  // is 10 * 1024 * 1024 * 1024 = 10737418240.
  std::optional<int64_t> StorageLimit;  // bytes; -1 for no limit
  SKELDA_MODEL(ProjectReq,
               SKELDA_FIELD(CveAllowlist, "cve_allowlist", kOmitEmpty),
               SKELDA_FIELD(Metadata, "metadata", kOmitEmpty),
               SKELDA_FIELD(ProjectName, "project_name"),
               SKELDA_FIELD(Public, "public", kOmitEmpty),
               SKELDA_FIELD(RegistryID, "registry_id", kOmitEmpty),
               SKELDA_FIELD(StorageLimit, "storage_limit", kOmitEmpty))
};

// One log entry: Username did Operation on Resource at OpTime. The resource is given as plain
// texts, a value and its type, and not as a link to another model. GetLogs returns these in pages.
struct AuditLog {
  int64_t ID = 0;
  DateTime OpTime;
  std::string Operation;
  std::string Resource;
  std::string ResourceType;
  std::string Username;
  SKELDA_MODEL(AuditLog,
               SKELDA_FIELD(ID, "id", kOmitEmpty),
               SKELDA_FIELD(OpTime, "op_time", kOmitEmpty),
               SKELDA_FIELD(Operation, "operation", kOmitEmpty),
               SKELDA_FIELD(Resource, "resource", kOmitEmpty),
               SKELDA_FIELD(ResourceType, "resource_type", kOmitEmpty),
               SKELDA_FIELD(Username, "username", kOmitEmpty))
};

// A repository found by a search. It brings the name, ID and visibility of its project along,
// which Repository does not do in separate members, so they can be shown without a second request.
struct SearchRepository {
  int64_t ArtifactCount = 0;
  int64_t ProjectID = 0;
  std::string ProjectName;
  bool ProjectPublic = false;
  int64_t PullCount = 0;
  std::string RepositoryName;
  SKELDA_MODEL(SearchRepository,
               SKELDA_FIELD(ArtifactCount, "artifact_count", kOmitEmpty),
               SKELDA_FIELD(ProjectID, "project_id", kOmitEmpty),
               SKELDA_FIELD(ProjectName, "project_name", kOmitEmpty),
               SKELDA_FIELD(ProjectPublic, "project_public", kOmitEmpty),
               SKELDA_FIELD(PullCount, "pull_count", kOmitEmpty),
               SKELDA_FIELD(RepositoryName, "repository_name", kOmitEmpty))
};

// Search results as two separate lists. The JSON keys are singular, "project" and "repository",
// although the members are plural and hold lists; keep the keys when renaming members. Both keys
// are written even when a list is empty.
struct Search {
  List<Project> Projects;
  List<SearchRepository> Repositories;
  SKELDA_MODEL(Search, SKELDA_FIELD(Projects, "project"), SKELDA_FIELD(Repositories, "repository"))
};

}  // namespace skelda::sdk::models

namespace skelda::sdk::client {

// Shares the path /projects with kHeadProject and kListProjects; the method alone tells the three
// apart.
inline constexpr Operation kCreateProject{
    .id = "createProject", .method = "POST", .path = "/projects", .success = 201, .errors = {400, 401, 409, 500}};
// An HTTP answer to HEAD has no body, so the status carries the result: 200 for a project that
// exists, 404 for one that does not.
inline constexpr Operation kHeadProject{
    .id = "headProject", .method = "HEAD", .path = "/projects", .success = 200, .errors = {404, 500}};
inline constexpr Operation kListProjects{
    .id = "listProjects", .method = "GET", .path = "/projects", .success = 200, .errors = {401, 500}};
// The name in braces must match the key that GetProject passes to Path; kDeleteProject uses the
// same one.
inline constexpr Operation kGetProject{.id = "getProject",
                                       .method = "GET",
                                       .path = "/projects/{project_name_or_id}",
                                       .success = 200,
                                       .errors = {401, 500}};
// The 412 status, Precondition Failed in HTTP, is declared for this project operation alone: a
// deletion can be refused although the project exists.
inline constexpr Operation kDeleteProject{.id = "deleteProject",
                                          .method = "DELETE",
                                          .path = "/projects/{project_name_or_id}",
                                          .success = 200,
                                          .errors = {400, 403, 404, 412, 500}};
// The path parameter is `project_name`, not `project_name_or_id`, and GetLogs sends no
// X-Is-Resource-Name header, so there is no way to mark the value as an ID.
inline constexpr Operation kGetLogs{.id = "getLogs",
                                    .method = "GET",
                                    .path = "/projects/{project_name}/logs",
                                    .success = 200,
                                    .errors = {400, 401, 500}};

// Query of the project listing: page and page size are always sent, texts when not empty,
// `public` when given.
struct ListProjectsParams {
  // Starts at 0, as PageSize does, and 0 is sent as it stands, so set both before calling
  // ListProjects. The functions that walk all pages do not use them.
  int64_t Page = 0;
  int64_t PageSize = 0;
  std::string Name;
  std::string Q;
  std::string Sort;
  // Absent puts no visibility filter into the query, while false and true each send one.
  std::optional<bool> Public;
};

// Query of the log listing: each member is sent only when given (texts: when not empty).
using GetLogsParams = PageQuery;

// The parameters listProjects sends for `params` (for callers that submit the request themselves).
Params ListProjectsRequest(const ListProjectsParams& params);

Result<CreatedResponse> CreateProject(const SkeldaAPI& api, const models::ProjectReq& project,
                                      const CallOptions& ctx = {});
// Success when a project of that name exists; a missing one is the 404 error.
Result<EmptyResponse> HeadProject(const SkeldaAPI& api, const std::string& project_name, const CallOptions& ctx = {});
Result<ListResponse<models::Project>> ListProjects(const SkeldaAPI& api, const ListProjectsParams& params,
                                                   const CallOptions& ctx = {});
// `is_name` fills the X-Is-Resource-Name header: the path holds a name (true) or an ID (false).
Result<Response<models::Project>> GetProject(const SkeldaAPI& api, const std::string& name_or_id, bool is_name,
                                             const CallOptions& ctx = {});
Result<EmptyResponse> DeleteProject(const SkeldaAPI& api, const std::string& name_or_id, bool is_name,
                                    const CallOptions& ctx = {});
// Every project matching the filter (its page and page size are not used).
Result<std::vector<models::Project>> ListAllProjectPages(const SkeldaAPI& api, const ListProjectsParams& params,
                                                         const CallOptions& ctx = {},
                                                         int parallel = kListAllParallelPages);
// The same projects, page by page into `sink`, `parallel` pages at once.
Status ListProjectPages(const SkeldaAPI& api, const ListProjectsParams& params,
                        const TextPageSink<models::Project>& sink, const CallOptions& ctx = {},
                        int parallel = kListAllParallelPages);
Result<ListResponse<models::AuditLog>> GetLogs(const SkeldaAPI& api, const std::string& project_name,
                                               const GetLogsParams& params = {}, const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
