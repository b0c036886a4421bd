// The deletion of a project, and with --force the cascade that empties it first: its immutable
// tag rules, then its repositories, one request at a time.
#include "cmd/skelda/project/project.hpp"

#include "cmd/skelda/lookup/immutable.hpp"
#include "cmd/skelda/lookup/repository.hpp"
#include "cmd/skelda/run/parse.hpp"
#include "core/log.hpp"

namespace skelda::cmd::project {

namespace {

// Logs the cascade's failure at error level and hands it back.
Error Logged(const char* what, Error error) {
  log::Error("{}: {}", what, error.Text());
  return error;
}

// Empties the project: its immutable tag rules (addressed by the project's name), then its
// repositories (addressed as the deletion was asked for).
Status EmptyProject(const ApiClient& api, const std::string& name_or_id, bool use_id, const OnItem& on_repo) {
  auto project = sdk::client::GetProject(api, name_or_id, !use_id);
  if (!project) return Logged("failed to get project name", project.error());
  const std::string name = project->Payload.Name;

  auto rules = sdk::client::ListAllImmuRules(api, name);
  if (!rules) return Logged("failed to list immutables for project", rules.error());
  for (const auto& rule : *rules)
    if (auto deleted = lookup::DeleteImmutable(api, name, rule.ID); !deleted)
      return Logged("failed to delete tag immutable rule", deleted.error());

  auto repos = lookup::FetchAllRepositories(api, name_or_id, use_id);
  if (!repos) return Logged("failed to list repositories", repos.error());
  size_t done = 0;
  if (on_repo) on_repo(done, repos->size());
  for (const auto& repo : *repos) {
    auto parts = cmd::ParseProjectRepo(repo.Name);
    if (!parts) return Logged("failed to parse project/repo", parts.error());
    if (auto deleted = lookup::DeleteRepository(api, name_or_id, parts->repo, use_id); !deleted)
      return Logged("failed to delete repository", deleted.error());
    if (on_repo) on_repo(++done, repos->size());
  }
  return Ok();
}

}  // namespace

Status DeleteProject(const ApiClient& api, const std::string& name_or_id, bool force, bool use_id,
                     const OnItem& on_repo) {
  if (force) SKELDA_TRY(EmptyProject(api, name_or_id, use_id, on_repo));
  if (auto deleted = sdk::client::DeleteProject(api, name_or_id, !use_id); !deleted) return deleted.error();
  log::Info("Project {} deleted successfully", name_or_id);
  return Ok();
}

}  // namespace skelda::cmd::project
