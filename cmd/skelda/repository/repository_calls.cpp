// Repository wrappers.
#include "cmd/skelda/repository/repository_calls.hpp"

#include "cmd/skelda/project/project_calls.hpp"
#include "core/log.hpp"
#include "sdk/v2.0/repository.hpp"
#include "cmd/skelda/run/client.hpp"

namespace skelda::cmd::repository {

namespace client = sdk::client;
namespace models = sdk::models;

namespace {


// Wraps the repository requests for callers that hold a Client instead of an API handle. Most
// wrappers follow one path: Use yields a context and an API handle, the project text is resolved
// to a name, and the request runs with that context. Errors are returned without a prefix, so
// callers add their own wording. Given turns the number 0 into an absent parameter, which is how
// unset paging flags stay out of the request.
std::optional<int64_t> Given(int64_t n) { return n == 0 ? std::nullopt : std::optional<int64_t>(n); }

// The project name to put in the path: the text itself, or the name of the project with that ID.
Result<std::string> ProjectName(const Client& client, const std::string& project_name_or_id, bool use_project_id) {
  if (!use_project_id) return project_name_or_id;
  auto project = project::GetProject(client, project_name_or_id, true);
  if (!project) return project.error();
  return project->Payload.Name;
}

}  // namespace

Result<ListRepositoriesOK> ListRepository(const Client& client, const std::string& project_name_or_id, bool use_project_id,
                                          const ListFlags& flags) {
  // Taken before the name lookup, so a client that cannot be set up is reported first.
  auto cc = client.Use();
  if (!cc) return cc.error();
  // These names refer into cc, which has to outlive the request.
  auto& [ctx, api] = *cc;
  auto name = ProjectName(client, project_name_or_id, use_project_id);
  if (!name) return name.error();
  return client::ListRepositories(
      *api, *name,
      {.Page = Given(flags.Page), .PageSize = Given(flags.PageSize), .Q = flags.Q, .Sort = flags.Sort}, ctx);
}

Result<std::vector<models::Repository>> FetchAllRepositories(const Client& client, const std::string& project_name_or_id,
                                                             bool use_project_id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto name = ProjectName(client, project_name_or_id, use_project_id);
  if (!name) return name.error();
  // Unlike ListRepository, it takes no flags, and the SDK call gathers the whole list.
  return client::ListAllRepositories(*api, *name, ctx);
}

// Takes a project name only; there is no ID lookup on this path.
Result<GetRepositoryOK> GetRepository(const Client& client, const std::string& project_name, const std::string& repo_name) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::GetRepository(*api, project_name, repo_name, ctx);
}

Status RepoDelete(const Client& client, const std::string& project_name_or_id, const std::string& repo_name, bool use_project_id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto name = ProjectName(client, project_name_or_id, use_project_id);
  if (!name) return name.error();
  // Reached only with a resolved name, so a failed lookup deletes nothing.
  auto deleted = client::DeleteRepository(*api, *name, repo_name, ctx);
  if (!deleted) return deleted.error();
  log::Info("Repository {}/{} deleted successfully", *name, repo_name);
  return Ok();
}

// Repositories come from the same search as projects, so the result is the whole search response.
Result<sdk::client::Response<models::Search>> SearchRepository(const Client& client, const std::string& query) {
  return project::SearchProject(client, query);
}

}  // namespace skelda::cmd::repository
