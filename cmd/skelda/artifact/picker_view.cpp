// The artifact selection list.
#include "cmd/skelda/artifact/picker_view.hpp"

#include "tui/choice.hpp"

namespace skelda::cmd::artifact {

// Offers the digests in the order given. The label is the digest itself, so the chosen label is
// returned as it is, with no lookup back into `artifacts`.
Result<std::optional<std::string>> ArtifactList(IOStreams& io, const std::vector<sdk::models::Artifact>& artifacts) {
  std::vector<std::string> labels;
  labels.reserve(artifacts.size());
  for (const auto& a : artifacts) labels.push_back(a.Digest);
  return tui::selection::ChooseLabel(io, labels, "Artifact");
}

}  // namespace skelda::cmd::artifact
