// The context selection list.
#pragma once

#include <string>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "cmd/skelda/context/list_view.hpp"

namespace skelda::cmd::context {

inline constexpr char kNoContextSelected[] = "no context selected";

// "* " + name for the current credential (exact match), two blanks + name for the others.
std::vector<std::string> ContextLabels(const std::vector<ContextListView>& contexts, const std::string& current);

// Shows the list on the alternate screen and returns the chosen credential's name. Leaving with
// q, esc or ctrl+c gives the selection's abort error; enter on an empty list kNoContextSelected.
Result<std::string> ContextList(IOStreams& io, const std::vector<ContextListView>& contexts,
                                const std::string& current);

}  // namespace skelda::cmd::context
