// The `label` command group: create, delete, list and update labels; the label lookup, picker,
// table and form its commands (and `artifact label`) share.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.hpp"
#include "cmd/skelda/run/run.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/label.hpp"
#include "tui/table.hpp"

namespace skelda::cmd::label {

std::unique_ptr<cli::Command> Label();
std::unique_ptr<cli::Command> CreateLabelCmd();
std::unique_ptr<cli::Command> DeleteLabelCmd();
std::unique_ptr<cli::Command> ListLabelCmd();
std::unique_ptr<cli::Command> UpdateLabelCmd();

inline constexpr char kNoLabelSelected[] = "no label selected";

// The global labels of the first page as the server gives it (page and page size 0, scope "g"):
// the choices of the label pickers.
Result<sdk::client::ListResponse<sdk::models::Label>> ListLabelChoices(const Context& ctx);

// The id of the chosen label (for equal names, the later label's). Without a terminal it fails
// naming the argument to pass; leaving without a choice is "no label selected", so no id 0
// ever comes back.
Result<int64_t> GetLabelIdFromUser(const Context& ctx, const std::vector<sdk::models::Label>& labels);

// The id of the first global label of exactly that name, walking every page of the listing;
// "label <name> not found" (kind kNotFound) when none has it.
Result<int64_t> GetLabelIdByName(const Context& ctx, const std::string& name);

// The label table: id, name, colour, description, creation age.
std::vector<tui::tablelist::Row> ListLabelRows(
    const std::vector<sdk::models::Label>& labels,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
Status ListLabels(IOStreams& io, const std::vector<sdk::models::Label>& labels);

// The 32 colours the forms offer: option name, hex value.
const std::vector<std::pair<std::string, std::string>>& ColorPalette();

// The form on name, colour and description (the scope is not asked for), of create and update.
// The colour select starts on the current colour, on the first option when it is not in the
// palette.
Status LabelForm(IOStreams& io, std::string& name, std::string& color, std::string& description);

// The record sent by create and update: the four values the commands set, nothing else.
sdk::models::Label LabelBody(const std::string& name, const std::string& color, const std::string& description,
                             const std::string& scope);

}  // namespace skelda::cmd::label
