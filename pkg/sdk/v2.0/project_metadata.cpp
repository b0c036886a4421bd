// The JSON codecs of the project metadata models, compiled once here.
// Project metadata operations.
#include "sdk/v2.0/project_metadata.hpp"

#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
SKELDA_CODEC(ProjectMetadataReq)

namespace skelda::sdk::client {

Result<Response<models::ProjectMetadatas>> ListProjectMetadatas(const SkeldaAPI& api, const std::string& name_or_id,
                                                               bool is_name, const CallOptions& ctx) {
  return Call<Response<models::ProjectMetadatas>>(
      api, kListProjectMetadatas,
      Params().Path("project_name_or_id", name_or_id).HeaderBool("X-Is-Resource-Name", is_name), ctx);
}

Result<EmptyResponse> UpdateProject(const SkeldaAPI& api, const std::string& name_or_id, bool is_name,
                                    const models::ProjectMetadataReq& project, const CallOptions& ctx) {
  return Call<EmptyResponse>(
      api, kUpdateProject,
      Params().Path("project_name_or_id", name_or_id).HeaderBool("X-Is-Resource-Name", is_name).Body(project), ctx);
}

}  // namespace skelda::sdk::client
