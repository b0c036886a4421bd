// YAML text from a JSON value: block style, sorted keys, two-space indent, sequences at the
// column of their key, and quotes on every string a YAML reader would take for something else.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace skelda::encode {

// The YAML document for `value`, ending with one newline.
std::string EmitYaml(const nlohmann::ordered_json& value);

// Appends one item of a top-level sequence ("- " and the item's lines), as EmitYaml writes it.
void AppendYamlItem(std::string& out, const nlohmann::ordered_json& item);

// True when a string must be quoted to load back as that same string.
bool YamlNeedsQuotes(std::string_view text);

}  // namespace skelda::encode
