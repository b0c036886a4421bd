// The project/repository choice, the repository picker, and the repository listing and deletion
// that resolve a project ID to its name.
#include "cmd/skelda/lookup/repository.hpp"

#include "cmd/skelda/lookup/project.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/pick.hpp"
#include "core/log.hpp"

namespace skelda::cmd::lookup {

constexpr cmd::ServerWords kListRepositoriesFailed{"failed to list repositories"};

namespace {

// The project name to put in the path: the text itself, or the name of the project with that ID.
Result<std::string> ProjectName(const ApiClient& api, const std::string& project_name_or_id, bool use_project_id) {
  if (!use_project_id) return project_name_or_id;
  SKELDA_ASSIGN_OR_RETURN(auto project, sdk::client::GetProject(api, project_name_or_id, /*is_name=*/false),
                          [&](const Error& e) { return cmd::NotFoundAs(e, "project", project_name_or_id); });
  return project.Payload.Name;
}

}  // namespace

Result<cmd::ProjectRepo> ProjectRepoFromArgs(CommandEnv& ctx, const std::vector<std::string>& args) {
  if (!args.empty()) {
    SKELDA_ASSIGN_OR_RETURN(auto parsed, cmd::ParseProjectRepo(args[0]), "failed to parse project/repo");
    // "p/" or "/r" would address the listing or no project at all.
    if (parsed.project.empty() || parsed.repo.empty())
      return Error("failed to parse project/repo: invalid project/repository format: " + args[0]);
    return parsed;
  }
  SKELDA_ASSIGN_OR_RETURN(auto project, GetProjectNameFromUser(ctx),
                          cmd::ServerWords{"failed to get project name"});
  SKELDA_ASSIGN_OR_RETURN(auto repo, GetRepoNameFromUser(ctx, project));
  return cmd::ProjectRepo{.project = project, .repo = repo};
}

std::string InnerName(const std::string& full_name) {
  auto slash = full_name.find('/');
  return slash == std::string::npos ? std::string() : full_name.substr(slash + 1);
}

Result<std::string> GetRepoNameFromUser(const cmd::CommandEnv& ctx, const std::string& project_name) {
  static constexpr PickWords kWords{.what = "the repository",
                                  .pass = "pass it as an argument: <project_name>/<repo_name>",
                                  .title = "Repository",
                                  .none_chosen = kNoRepositorySelected,
                                  .none_chosen_kind = ErrorKind::kOther};
  return Pick<std::string>(ctx.io, kWords, [&]() -> Result<PickRecords<std::string>> {
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kListRepositoriesFailed);
    SKELDA_ASSIGN_OR_RETURN(auto listed, sdk::client::ListAllRepositories(api, project_name),
                            kListRepositoriesFailed);
    return PickRecordsOf<std::string>(listed, [](const auto& r) {
      std::string label = InnerName(r.Name);
      return std::pair{label, label};
    });
  });
}

Result<std::vector<sdk::models::Repository>> FetchAllRepositories(const ApiClient& api,
                                                                  const std::string& project_name_or_id,
                                                                  bool use_project_id) {
  SKELDA_ASSIGN_OR_RETURN(auto name, ProjectName(api, project_name_or_id, use_project_id));
  return sdk::client::ListAllRepositories(api, name);
}

Result<std::vector<sdk::models::Repository>> FetchAllRepositories(const Client& client,
                                                                  const std::string& project_name_or_id,
                                                                  bool use_project_id) {
  SKELDA_ASSIGN_OR_RETURN(auto api, client.Get());
  return FetchAllRepositories(*api, project_name_or_id, use_project_id);
}

Status DeleteRepository(const ApiClient& api, const std::string& project_name_or_id, const std::string& repo_name,
                        bool use_project_id) {
  SKELDA_ASSIGN_OR_RETURN(auto name, ProjectName(api, project_name_or_id, use_project_id));
  SKELDA_RETURN_IF_ERROR(sdk::client::DeleteRepository(api, name, repo_name));
  return Ok();
}

}  // namespace skelda::cmd::lookup
