// The artifact selection list: one item per artifact, labelled with its full digest.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/artifact.hpp"

namespace skelda::cmd::artifact {

// The chosen digest, nothing when none was chosen. A list that cannot run is an already
// reported error.
Result<std::optional<std::string>> ArtifactList(IOStreams& io, const std::vector<sdk::models::Artifact>& artifacts);

}  // namespace skelda::cmd::artifact
