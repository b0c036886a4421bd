// The tag table.
#include "cmd/skelda/artifact/tags_list_view.hpp"

#include "encode/format.hpp"

namespace skelda::cmd::artifact {

namespace tablelist = tui::tablelist;

// Turns tags into a three-column table. Cells are matched to columns by position, so a change of
// order here needs the same change in ListTagRows.
std::vector<tablelist::Column> ListTagColumns() { return {{"Name", 16}, {"Pull Time", 16}, {"Push Time", 16}}; }

std::vector<tablelist::Row> ListTagRows(const std::vector<sdk::models::Tag>& tags,
                                        std::chrono::system_clock::time_point now) {
  std::vector<tablelist::Row> rows;
  rows.reserve(tags.size());
  for (const auto& t : tags) {
    auto pulled = encode::FormatCreatedTime(t.PullTime.String(), now);
    auto pushed = encode::FormatCreatedTime(t.PushTime.String(), now);
    rows.push_back({t.Name, pulled ? *pulled : "", pushed ? *pushed : ""});
  }
  return rows;
}

Status ListTags(IOStreams& io, const std::vector<sdk::models::Tag>& tags) {
  return tablelist::ListTable(io, ListTagColumns(), ListTagRows(tags));
}

}  // namespace skelda::cmd::artifact
