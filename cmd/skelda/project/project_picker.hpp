// The project picker: lists the projects and lets the user choose one by name; and the one step
// "the project named by the argument, else picked".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "cmd/skelda/run/context.hpp"

namespace skelda::cmd::project {

inline constexpr char kNoProjectsFound[] = "no projects found";
inline constexpr char kUserAbortedProjectSelection[] = "user aborted project selection";

// The chosen project's name. Without a terminal it fails before any request, naming the argument
// to pass. A failed listing is returned unchanged; an empty listing is "no projects found";
// leaving the list is "user aborted project selection"; choosing nothing is "no project selected".
Result<std::string> GetProjectNameFromUser(const cmd::CommandContext& ctx);

// The first argument when there is one (an empty one is `empty_error`: it would address the
// project collection), else the picker's choice; a picker failure is returned unchanged.
Result<std::string> ProjectNameFromArgs(const cmd::CommandContext& ctx, const std::vector<std::string>& args,
                                        std::string_view empty_error = "project name cannot be empty");

}  // namespace skelda::cmd::project
