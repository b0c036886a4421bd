// The deletion of a project, and with --force the cascade that empties it first: its immutable
// tag rules, then its repositories, one request at a time.
#include "cmd/skelda/project/project.hpp"

#include "cmd/skelda/lookup/immutable.hpp"
#include "cmd/skelda/lookup/repository.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/parse.hpp"
#include "core/log.hpp"

namespace skelda::cmd::project {

namespace {

// Empties the project: its immutable tag rules (addressed by the project's name), then its
// repositories (addressed as the deletion was asked for).
Status EmptyProject(const ApiClient& api, const std::string& name_or_id, bool use_id, const OnItem& on_repo) {
  SKELDA_ASSIGN_OR_RETURN(auto project, sdk::client::GetProject(api, name_or_id, !use_id), [&](const Error& e) {
    return cmd::LoggedAs{"failed to get project name"}(cmd::NotFoundAs(e, "project", name_or_id));
  });
  const std::string name = project.Payload.Name;

  SKELDA_ASSIGN_OR_RETURN(auto rules, sdk::client::ListAllImmuRules(api, name),
                          cmd::LoggedAs{"failed to list immutables for project"});
  for (const auto& rule : rules) {
    SKELDA_RETURN_IF_ERROR(lookup::DeleteImmutable(api, name, rule.ID),
                           cmd::LoggedAs{"failed to delete tag immutable rule"});
    log::Info("immutable rule deleted successfully");
  }

  SKELDA_ASSIGN_OR_RETURN(auto repos, lookup::FetchAllRepositories(api, name_or_id, use_id),
                          cmd::LoggedAs{"failed to list repositories"});
  size_t done = 0;
  if (on_repo) on_repo(done, repos.size());
  for (const auto& repo : repos) {
    SKELDA_ASSIGN_OR_RETURN(auto parts, cmd::ParseProjectRepo(repo.Name),
                            cmd::LoggedAs{"failed to parse project/repo"});
    SKELDA_RETURN_IF_ERROR(lookup::DeleteRepository(api, name_or_id, parts.repo, use_id),
                           cmd::LoggedAs{"failed to delete repository"});
    log::Info("Repository {}/{} deleted successfully", name, parts.repo);
    if (on_repo) on_repo(++done, repos.size());
  }
  return Ok();
}

}  // namespace

Status DeleteProject(const ApiClient& api, const std::string& name_or_id, bool force, bool use_id,
                     const OnItem& on_repo) {
  if (force) SKELDA_TRY(EmptyProject(api, name_or_id, use_id, on_repo));
  SKELDA_RETURN_IF_ERROR(sdk::client::DeleteProject(api, name_or_id, !use_id));
  log::Info("Project {} deleted successfully", name_or_id);
  return Ok();
}

}  // namespace skelda::cmd::project
