// The label create form (name, colour from the palette, description) and the palette itself,
// shared with the update form.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::cmd::label {

// The values of a new label, as the create command's flags and its form fill them in.
struct CreateView {
  std::string Name;
  std::string Color;
  std::string Description;
  std::string Scope;
};

// The 32 colours the forms offer: option name, hex value.
const std::vector<std::pair<std::string, std::string>>& ColorPalette();

Status ValidateLabelName(const std::string& name);
Status ValidateLabelColor(const std::string& color);

// The form on name, colour and description (the scope is not asked for). The colour select
// starts on the current colour, on the first option when it is not in the palette.
Status LabelForm(IOStreams& io, std::string& name, std::string& color, std::string& description);

Status CreateLabelView(IOStreams& io, CreateView& view);

}  // namespace skelda::cmd::label
