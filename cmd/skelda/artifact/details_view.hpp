// One artifact in the artifact table.
#pragma once

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/artifact.hpp"

namespace skelda::cmd::artifact {

Status ViewArtifact(IOStreams& io, const sdk::models::Artifact& artifact);

}  // namespace skelda::cmd::artifact
