// The context selection list's records.
#pragma once

#include <string>
#include <vector>

#include "cmd/skelda/context/list_view.hpp"
#include "cmd/skelda/run/pick.hpp"

namespace skelda::cmd::context {

inline constexpr char kNoContextSelected[] = "no context selected";

// One record per credential, its name as the value, labelled "* " + name for the current
// credential (exact match) and two blanks + name for the others.
PickRecords<std::string> ContextRecords(const std::vector<ContextListView>& contexts, const std::string& current);

}  // namespace skelda::cmd::context
