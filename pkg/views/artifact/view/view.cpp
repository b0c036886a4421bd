// One artifact in the artifact table.
#include "views/artifact/view/view.hpp"

#include "views/artifact/list/list.hpp"

namespace skelda::views::artifact {

Status ViewArtifact(IOStreams& io, const sdk::models::Artifact& artifact) { return ListArtifacts(io, {artifact}); }

}  // namespace skelda::views::artifact
