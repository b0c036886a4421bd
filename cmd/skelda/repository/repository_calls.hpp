// Repository wrappers: list the repositories of a project, view, delete and search them.
#pragma once

#include <string>
#include <vector>

#include "cmd/skelda/run/api_list_flags.hpp"
#include "cmd/skelda/run/api_client.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/project.hpp"
#include "sdk/v2.0/repository.hpp"

namespace skelda::cmd::repository {

using ListRepositoriesOK = sdk::client::ListResponse<sdk::models::Repository>;
using GetRepositoryOK = sdk::client::Response<sdk::models::Repository>;

// One listing request for the project. With `use_project_id` the text is a project ID and the
// project is fetched first to learn its name (that call's error is returned). `page`,
// `page_size` are sent when not 0, `q` and `sort` when not empty; the default sends none.
Result<ListRepositoriesOK> ListRepository(const Client& client, const std::string& project_name_or_id, bool use_project_id = false,
                                          const ListFlags& flags = {});

// Every repository of the project: pages of 100 until a short page. The project name is
// resolved once when `use_project_id` is set.
Result<std::vector<sdk::models::Repository>> FetchAllRepositories(const Client& client, const std::string& project_name_or_id,
                                                                 bool use_project_id = false);

// `repo_name` is the name inside the project (team/app of library/team/app).
Result<GetRepositoryOK> GetRepository(const Client& client, const std::string& project_name, const std::string& repo_name);

// Deletes one repository; with `use_project_id` the project name is resolved as ListRepository
// does. Logs "Repository <project>/<repo> deleted successfully" at info level.
Status RepoDelete(const Client& client, const std::string& project_name_or_id, const std::string& repo_name, bool use_project_id = false);

// The same operation under the verb-resource name.
inline Status DeleteRepository(const Client& client, const std::string& project_name_or_id, const std::string& repo_name,
                               bool use_project_id = false) {
  return RepoDelete(client, project_name_or_id, repo_name, use_project_id);
}

// The search record of the server's /search operation (its "repository" list is what matters).
Result<sdk::client::Response<sdk::models::Search>> SearchRepository(const Client& client, const std::string& query);

}  // namespace skelda::cmd::repository
