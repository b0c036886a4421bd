// The project/repository choice, the repository picker, and the listing and deletion of
// repositories that also address a project by its ID, as the command groups share them.
#pragma once

#include <string>
#include <vector>

#include "cmd/skelda/run/run.hpp"
#include "cmd/skelda/run/parse.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/repository.hpp"

namespace skelda::cmd::lookup {

// The project and the repository inside it: split from the first argument, or chosen from the
// project list and then the repository list.
Result<cmd::ProjectRepo> ProjectRepoFromArgs(CommandEnv& ctx, const std::vector<std::string>& args);

inline constexpr char kNoRepositorySelected[] = "no repository selected";

// The chosen repository's name inside the project (team/app of library/team/app). Without a
// terminal it fails before any request, naming the argument to pass. A failed listing is
// "failed to list repositories: <server message>"; leaving without a choice is
// "no repository selected".
Result<std::string> GetRepoNameFromUser(const cmd::CommandEnv& ctx, const std::string& project_name);

// The full name without its first "/"-separated piece: team/app for library/team/app, the empty
// text for a name without "/". The picker's labels.
std::string InnerName(const std::string& full_name);

// Every repository of the project: pages of 100 until a short page. With `use_project_id` the
// text is a project ID and the project is fetched first to learn its name (that call's error is
// returned).
Result<std::vector<sdk::models::Repository>> FetchAllRepositories(const ApiClient& api,
                                                                  const std::string& project_name_or_id,
                                                                  bool use_project_id = false);
// The same with the process's client, built on first use.
Result<std::vector<sdk::models::Repository>> FetchAllRepositories(const Client& client, const std::string& project_name_or_id,
                                                                  bool use_project_id = false);

// Deletes one repository; with `use_project_id` the project name is learnt first as
// FetchAllRepositories does. Logs "Repository <project>/<repo> deleted successfully".
Status DeleteRepository(const ApiClient& api, const std::string& project_name_or_id, const std::string& repo_name,
                        bool use_project_id = false);

}  // namespace skelda::cmd::lookup
