// The JSON codecs of the project models, compiled once here.
// Project operations.
#include "sdk/v2.0/project.hpp"

#include "sdk/v2.0/client/paging.hpp"
#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
// Emits the codecs of the project models and turns each project operation into a call to the
// shared REST helpers. The operations put their path, query, header or body values into a Params
// and pass it on with the matching Operation constant. The three project listings all build theirs
// with ListProjectsRequest, so they filter alike; they differ in returning one page, gathering all
// pages or feeding pages to a sink.
SKELDA_CODEC(ProjectMetadata)
SKELDA_CODEC(Project)
SKELDA_CODEC(ProjectReq)
SKELDA_CODEC(AuditLog)
SKELDA_CODEC(SearchRepository)
SKELDA_CODEC(Search)

namespace skelda::sdk::client {

Result<CreatedResponse> CreateProject(const SkeldaAPI& api, const models::ProjectReq& project, const CallOptions& ctx) {
  return Call<CreatedResponse>(api, kCreateProject, Params().Body(project), ctx);
}

Result<EmptyResponse> HeadProject(const SkeldaAPI& api, const std::string& project_name, const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kHeadProject, Params().Query("project_name", project_name), ctx);
}

// Single source of the listing's query keys, so a new filter added here reaches all the project
// listings. `public` set to false is still sent; only an absent value drops the key.
Params ListProjectsRequest(const ListProjectsParams& params) {
  return Params()
      .QueryInt("page", params.Page)
      .QueryInt("page_size", params.PageSize)
      .Query("name", params.Name)
      .Query("q", params.Q)
      .Query("sort", params.Sort)
      .QueryBool("public", params.Public);
}

Result<ListResponse<models::Project>> ListProjects(const SkeldaAPI& api, const ListProjectsParams& params,
                                                   const CallOptions& ctx) {
  return Call<ListResponse<models::Project>>(api, kListProjects, ListProjectsRequest(params), ctx);
}

Result<std::vector<models::Project>> ListAllProjectPages(const SkeldaAPI& api, const ListProjectsParams& params,
                                                         const CallOptions& ctx, int parallel) {
  return ListAll<models::Project>(api, kListProjects, ListProjectsRequest(params), ctx, parallel);
}

Status ListProjectPages(const SkeldaAPI& api, const ListProjectsParams& params,
                        const TextPageSink<models::Project>& sink, const CallOptions& ctx, int parallel) {
  return ListPages(api, kListProjects, ListProjectsRequest(params), sink, ctx, parallel);
}

Result<Response<models::Project>> GetProject(const SkeldaAPI& api, const std::string& name_or_id, bool is_name,
                                             const CallOptions& ctx) {
  return Call<Response<models::Project>>(
      api, kGetProject, Params().Path("project_name_or_id", name_or_id).HeaderBool("X-Is-Resource-Name", is_name), ctx);
}

Result<EmptyResponse> DeleteProject(const SkeldaAPI& api, const std::string& name_or_id, bool is_name,
                                    const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kDeleteProject,
                             Params().Path("project_name_or_id", name_or_id).HeaderBool("X-Is-Resource-Name", is_name),
                             ctx);
}

Result<ListResponse<models::AuditLog>> GetLogs(const SkeldaAPI& api, const std::string& project_name,
                                               const GetLogsParams& params, const CallOptions& ctx) {
  return Call<ListResponse<models::AuditLog>>(api, kGetLogs, Params().Path("project_name", project_name).Paging(params),
                                              ctx);
}

}  // namespace skelda::sdk::client
