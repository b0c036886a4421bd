// Machine-readable output of payloads: JSON and YAML, chosen by the output-format setting.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::utils {

using Json = nlohmann::ordered_json;

// "No payload at all", as opposed to null: nothing is printed for it.
inline Json AbsentPayload() { return Json(Json::value_t::discarded); }

// JSON text with two-space indent, members in the order given, `<` `>` `&` written as \u003c,
// \u003e, \u0026, control characters escaped, invalid UTF-8 replaced by U+FFFD. No final newline.
std::string EncodeJson(const Json& value);

// The text and one newline on standard output; nothing for an absent payload.
void PrintPayloadInJSONFormat(const Json& payload, IOStreams& io);
// The YAML of the payload's JSON and one more newline (so the output ends with an empty line).
void PrintPayloadInYAMLFormat(const Json& payload, IOStreams& io);

// "json" or "yaml" (exactly); any other format is an error and prints nothing.
Status PrintFormat(const Json& payload, std::string_view format, IOStreams& io);

// Any payload with a to_json for the ordered JSON type (models, lists of them, result records).
template <typename T>
Status PrintFormat(const T& payload, std::string_view format, IOStreams& io) {
  return PrintFormat(Json(payload), format, io);
}
template <typename T>
Status PrintFormat(const std::optional<T>& payload, std::string_view format, IOStreams& io) {
  return PrintFormat(payload ? Json(*payload) : AbsentPayload(), format, io);
}
inline Status PrintFormat(std::nullptr_t, std::string_view format, IOStreams& io) {
  return PrintFormat(AbsentPayload(), format, io);
}

}  // namespace skelda::utils
