// The repository picker: lists a project's repositories and lets the user choose one.
#pragma once

#include <string>

#include "core/result.hpp"
#include "cmd/skelda/run/context.hpp"

namespace skelda::cmd::repository {

inline constexpr char kNoRepositorySelected[] = "no repository selected";

// The chosen repository's name inside the project (team/app of library/team/app). Without a
// terminal it fails before any request, naming the argument to pass. A failed listing is
// "failed to list repositories: <server message>"; leaving without a choice is
// "no repository selected".
Result<std::string> GetRepoNameFromUser(const cmd::CommandContext& ctx, const std::string& project_name);

}  // namespace skelda::cmd::repository
