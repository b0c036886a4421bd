// The project picker and the project lookups the command groups share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/project.hpp"

namespace skelda::cmd::lookup {

inline constexpr char kNoProjectsFound[] = "no projects found";
inline constexpr char kUserAbortedProjectSelection[] = "user aborted project selection";
inline constexpr char kNoProjectSelected[] = "no project selected";

// The chosen project's name. Without a terminal it fails before any request, naming the argument
// to pass. A failed listing is returned unchanged; an empty listing is "no projects found";
// leaving the list is "user aborted project selection"; choosing nothing is "no project selected".
Result<std::string> GetProjectNameFromUser(const cmd::CommandEnv& ctx);

// The first argument when there is one (an empty one is `empty_error`: it would address the
// project collection), else the picker's choice; a picker failure is returned unchanged.
Result<std::string> ProjectNameFromArgs(const cmd::CommandEnv& ctx, const std::vector<std::string>& args,
                                        std::string_view empty_error = "project name cannot be empty");

// `use_id`: the text is a project ID (X-Is-Resource-Name "false"), else a name ("true").
Result<sdk::client::Response<sdk::models::Project>> GetProject(const Client& client, const std::string& name_or_id,
                                                               bool use_id = false);

}  // namespace skelda::cmd::lookup
