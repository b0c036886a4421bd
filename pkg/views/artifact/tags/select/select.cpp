// The tag selection list.
#include "views/artifact/tags/select/select.hpp"

#include "views/base/selection/result.hpp"

namespace skelda::views::artifact::tags {

// Collects the tag names in the order given and returns the result of ChooseLabel unchanged, so
// errors and empty choices reach the caller.
Result<std::optional<std::string>> TagList(IOStreams& io, const std::vector<sdk::models::Tag>& tags) {
  std::vector<std::string> labels;
  labels.reserve(tags.size());
  for (const auto& t : tags) labels.push_back(t.Name);
  return base::selection::ChooseLabel(io, labels, "Tag");
}

}  // namespace skelda::views::artifact::tags
