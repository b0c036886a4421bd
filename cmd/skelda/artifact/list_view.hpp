// The artifact table: id, tags, shortened digest, type, size, vulnerability count, push age.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/artifact.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::artifact {

std::vector<tui::tablelist::Column> ListArtifactColumns();

// The tag names joined with ", ", "-" without tags.
std::string TagsCell(const sdk::models::Artifact& a);
// The sum of the summary totals over the scan overview; "0" without one.
std::string VulnerabilitiesCell(const sdk::models::Artifact& a);

// One row per artifact, in the order given.
std::vector<tui::tablelist::Row> ListArtifactRows(
    const std::vector<sdk::models::Artifact>& artifacts,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Draws the table once; a table that cannot be drawn ends the command (status 1).
Status ListArtifacts(IOStreams& io, const std::vector<sdk::models::Artifact>& artifacts);

}  // namespace skelda::cmd::artifact
