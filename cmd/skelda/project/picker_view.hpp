// The project selection list: one item per project name; returns the chosen name.
#pragma once

#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/project.hpp"

namespace skelda::cmd::project {

inline constexpr char kNoProjectSelected[] = "no project selected";

// The chosen name; "no project selected" when the list ends without a choice, the selection
// view's ErrUserAborted when the user leaves it, and its error when it cannot run.
Result<std::string> ProjectList(IOStreams& io, const std::vector<sdk::models::Project>& projects);

}  // namespace skelda::cmd::project
