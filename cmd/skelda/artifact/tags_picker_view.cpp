// The tag selection list.
#include "cmd/skelda/artifact/tags_picker_view.hpp"

#include "tui/choice.hpp"

namespace skelda::cmd::artifact {

// Offers the tag names as a list in the order given; the choice comes back as a name, not as an
// index.
Result<std::optional<std::string>> TagList(IOStreams& io, const std::vector<sdk::models::Tag>& tags) {
  std::vector<std::string> labels;
  labels.reserve(tags.size());
  for (const auto& t : tags) labels.push_back(t.Name);
  return tui::selection::ChooseLabel(io, labels, "Tag");
}

}  // namespace skelda::cmd::artifact
