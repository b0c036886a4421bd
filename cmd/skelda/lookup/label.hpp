// The label lookup by name, the label picker and the label table, shared by the `label` group and
// `artifact label`.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "cmd/skelda/run/run.hpp"
#include "core/iostreams.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/label.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::lookup {

inline constexpr char kNoLabelSelected[] = "no label selected";

// Every global label (scope "g", all pages): the choices of the label pickers.
Result<std::vector<sdk::models::Label>> ListLabelChoices(const CommandEnv& ctx);

// The id of the chosen label (for equal names, the later label's). Without a terminal it fails
// naming the argument to pass; leaving without a choice is "no label selected", so no id 0
// ever comes back.
Result<int64_t> GetLabelIdFromUser(const CommandEnv& ctx, const std::vector<sdk::models::Label>& labels);

// The id of the first global label of exactly that name, walking every page of the listing;
// "label <name> not found" (kind kNotFound) when none has it.
Result<int64_t> GetLabelIdByName(const CommandEnv& ctx, const std::string& name);

// The label table: id, name, colour, description, creation age.
std::vector<tui::tablelist::Row> ListLabelRows(
    const std::vector<sdk::models::Label>& labels,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
Status ListLabels(IOStreams& io, const std::vector<sdk::models::Label>& labels);

}  // namespace skelda::cmd::lookup
