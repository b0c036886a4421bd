// The JSON codecs of the repository models, compiled once here.
// Repository operations.
#include "sdk/v2.0/repository.hpp"

#include "sdk/v2.0/client/paging.hpp"
#include "sdk/v2.0/models/codec_ops.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
// Lists, reads and deletes the repositories of a project by filling the slots of an operation's
// path and passing it to the shared helpers. The names given to Path match those in braces in the
// path, so both must change together. A listed record's Name starts with the project, while get
// and delete take project and repository apart, so the prefix has to be cut off first.
SKELDA_CODEC(Repository)

namespace skelda::sdk::client {

Result<ListResponse<models::Repository>> ListRepositories(const SkeldaAPI& api, const std::string& project_name,
                                                          const ListRepositoriesParams& params, const CallOptions& ctx) {
  return Call<ListResponse<models::Repository>>(api, kListRepositories,
                                                Params().Path("project_name", project_name).Paging(params), ctx);
}

Result<std::vector<models::Repository>> ListAllRepositories(const SkeldaAPI& api, const std::string& project_name,
                                                            const CallOptions& ctx) {
  return ListAll<models::Repository>(api, kListRepositories, Params().Path("project_name", project_name), ctx);
}

Result<Response<models::Repository>> GetRepository(const SkeldaAPI& api, const std::string& project_name,
                                                   const std::string& repository_name, const CallOptions& ctx) {
  return Call<Response<models::Repository>>(
      api, kGetRepository, Params().Path("project_name", project_name).Path("repository_name", repository_name), ctx);
}

Result<EmptyResponse> DeleteRepository(const SkeldaAPI& api, const std::string& project_name,
                                       const std::string& repository_name, const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kDeleteRepository,
                             Params().Path("project_name", project_name).Path("repository_name", repository_name), ctx);
}

}  // namespace skelda::sdk::client
