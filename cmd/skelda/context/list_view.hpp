// The context list table, and the row type the context views share.
#pragma once

#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::context {

// One stored credential as the context views show it.
struct ContextListView {
  std::string name;
  std::string username;
  std::string server;
};

std::vector<tui::tablelist::Column> ListContextColumns();
// The name cell is "* " + name for the current credential (exact match), else two blanks + name.
std::vector<tui::tablelist::Row> ListContextRows(const std::vector<ContextListView>& contexts,
                                                  const std::string& current);
// Draws the table once (plain text when standard output is not a terminal; no input is read).
Status ListContexts(IOStreams& io, const std::vector<ContextListView>& contexts, const std::string& current);

}  // namespace skelda::cmd::context
