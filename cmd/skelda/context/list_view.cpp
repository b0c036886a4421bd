// The context list table.
#include "cmd/skelda/context/list_view.hpp"

namespace skelda::cmd::context {

namespace tablelist = tui::tablelist;

// The order has to match the cells built in ListContextRows, which are assigned by position.
std::vector<tablelist::Column> ListContextColumns() { return {{"Name", 30}, {"Username", 16}, {"Server Address", 24}}; }

std::vector<tablelist::Row> ListContextRows(const std::vector<ContextListView>& contexts, const std::string& current) {
  std::vector<tablelist::Row> rows;
  rows.reserve(contexts.size());
  // The marker is part of the name cell. Both forms are two characters long, so names line up
  // whether or not they are current, and those two count toward the column's width.
  for (const auto& c : contexts) rows.push_back({(c.name == current ? "* " : "  ") + c.name, c.username, c.server});
  return rows;
}

Status ListContexts(IOStreams& io, const std::vector<ContextListView>& contexts, const std::string& current) {
  return tablelist::ListTable(io, ListContextColumns(), ListContextRows(contexts, current));
}

}  // namespace skelda::cmd::context
