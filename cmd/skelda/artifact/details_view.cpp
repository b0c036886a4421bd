// One artifact in the artifact table.
#include "cmd/skelda/artifact/details_view.hpp"

#include "cmd/skelda/artifact/list_view.hpp"

namespace skelda::cmd::artifact {

Status ViewArtifact(IOStreams& io, const sdk::models::Artifact& artifact) { return ListArtifacts(io, {artifact}); }

}  // namespace skelda::cmd::artifact
