// Our JSON writer: two-space indent, members in the order given, `<` `>` `&` written as \u003c,
// \u003e, \u0026, control characters escaped, invalid UTF-8 replaced by U+FFFD, and the shortest
// number forms that read back the same.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace skelda::encode {

using Json = nlohmann::ordered_json;

// The JSON text of `value`, without a final newline.
std::string EncodeJson(const Json& value);

// Appends `v` as EncodeJson writes it when it stands `level` levels deep (its members indented by
// level + 1 steps of two spaces).
void AppendJson(std::string& out, const Json& v, int level);
// Appends `s` as a quoted JSON string.
void AppendJsonString(std::string& out, const std::string& s);
// Appends `level` steps of two spaces.
void AppendIndent(std::string& out, int level);

}  // namespace skelda::encode
