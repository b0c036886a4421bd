// The artifact and tag pickers: list an artifact's repository (or its tags) and let the user
// choose one.
#pragma once

#include <string>

#include "core/result.hpp"
#include "cmd/skelda/run/context.hpp"

namespace skelda::cmd::artifact {

inline constexpr char kNoArtifactSelected[] = "no artifact selected";
inline constexpr char kNoTagSelected[] = "no tag selected";

// The full digest of the chosen artifact of one listing request (page and page size 0: the
// server's first page). Without a terminal it fails before any request; a failed listing is
// "failed to list artifacts: <server message>"; leaving without a choice is
// "no artifact selected".
Result<std::string> GetReferenceFromUser(const cmd::CommandContext& ctx, const std::string& repo_name,
                                         const std::string& project_name);

// The chosen tag name of the artifact; a failed listing is "failed to list tags: <server
// message>", leaving without a choice "no tag selected".
Result<std::string> GetTagFromUser(const cmd::CommandContext& ctx, const std::string& repo_name,
                                   const std::string& project_name, const std::string& reference);

}  // namespace skelda::cmd::artifact
