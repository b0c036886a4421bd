// The label form of create and update, and the colour palette it offers.
#include "cmd/skelda/label/labels.hpp"

#include "tui/form.hpp"

namespace skelda::cmd::label {

namespace form = tui::form;

// The table is built on the first call and shared afterwards, so callers may keep the reference.
const std::vector<std::pair<std::string, std::string>>& ColorPalette() {
  // The order here is the order in which the form offers the colours. White comes first, so it is
  // where the select starts for a colour outside the palette.
  static const std::vector<std::pair<std::string, std::string>> kPalette = {
      {"White", "#FFFFFF"},        {"Black", "#000000"},       {"Jet Grey", "#61717D"},
      {"Grey", "#737373"},         {"Spicy Pink", "#80746D"},  {"Cadet Blue", "#A9B6BE"},
      {"Alto", "#DDDDDD"},         {"Silk", "#BBB3A9"},        {"Endeavour", "#0065AB"},
      {"Sapphire", "#343DAC"},     {"Violet", "#781DA0"},      {"Jazzberry Jam", "#9B0D54"},
      {"Blue", "#0095D3"},         {"Purple", "#9DA3DB"},      {"Bright Lavender", "#BE90D6"},
      {"Rose", "#F1428A"},         {"Navy Green", "#1D5100"},  {"Dark Aqua", "#006668"},
      {"Peacock Blue", "#006690"}, {"Regal Blue", "#004A70"},  {"Green", "#48960C"},
      {"Cyan", "#00AB9A"},         {"Cerulean", "#00B7D6"},    {"Nice Blue", "#0081A7"},
      {"Red", "#C92100"},          {"Thunderbird", "#CD3517"}, {"Rust Orange", "#C25400"},
      {"Yellow Brown", "#D28F00"}, {"Radical Red", "#F52F52"}, {"Reddish Orange", "#FF5501"},
      {"Orange", "#F57600"},       {"Yellow", "#FFDC0B"},
  };
  return kPalette;
}

namespace {

// Rejects only the empty string; a name made of blanks passes.
Status ValidateLabelName(const std::string& name) {
  if (name.empty()) return Error("name cannot be empty");
  return Ok();
}

Status ValidateLabelColor(const std::string& color) {
  if (color.empty()) return Error("color cannot be empty");
  return Ok();
}

}  // namespace

// The fields are bound to the caller's strings, so current values appear as the starting ones and
// input is written back in place. CreateLabelCmd relies on this to keep its flag values in the
// form.
Status LabelForm(IOStreams& io, std::string& name, std::string& color, std::string& description) {
  std::vector<form::Option<std::string>> options;
  // The colour name is what the user sees and the hex value is what gets stored: choosing "Red"
  // puts "#C92100" into color.
  for (const auto& [key, value] : ColorPalette()) options.emplace_back(key, value);
  return form::Form(form::Group(form::Input("Name").Value(&name).Validate(ValidateLabelName),
                                form::Select<std::string>("Color")
                                    .Options(std::move(options))
                                    .Value(&color)
                                    .Validate(ValidateLabelColor),
                                form::Input("Description").Value(&description)))
      .NoTerminal("the label's values", "pass them as flags (--name, --color, --description)")
      .Run(io);
}

}  // namespace skelda::cmd::label
