// The `label` command group: create, delete, list and update labels; the form and palette its
// create and update share.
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
