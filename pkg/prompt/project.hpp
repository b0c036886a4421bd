// The project picker: lists the projects and lets the user choose one by name.
#pragma once

#include <string>

#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::prompt {

inline constexpr char kNoProjectsFound[] = "no projects found";
inline constexpr char kUserAbortedProjectSelection[] = "user aborted project selection";

// The chosen project's name. Without a terminal it fails before any request, naming the argument
// to pass. A failed listing is returned unchanged; an empty listing is "no projects found";
// leaving the list is "user aborted project selection"; choosing nothing is "no project selected".
Result<std::string> GetProjectNameFromUser(IOStreams& io);

}  // namespace skelda::prompt
