// URL pieces of the REST client: parsing the server address, escaping, joining paths, quoting.
#pragma once

#include <string>
#include <string_view>

#include "core/quote.hpp"
#include "core/result.hpp"

namespace skelda::sdk::client {

struct Url {
  std::string scheme;  // lower case; empty when the address has none
  std::string host;    // host with port, as written; empty when none
  std::string path;    // as written (escapes kept); empty when none
};

// Parses a server address. Errors read `parse "<address>": <reason>`.
Result<Url> ParseUrl(std::string_view text);

// Escapes a value as one path segment: "team/app" → "team%2Fapp", a blank → "%20".
std::string PathEscape(std::string_view value);
// Form encoding of a query key or value: a blank → "+".
std::string QueryEscape(std::string_view value);
// Joins the base path and an operation's path pattern, repeated slashes made one and a trailing
// slash kept only when the pattern has it. Dot segments stay as written: the path is never cleaned.
std::string JoinPath(std::string_view base, std::string_view pattern);
// A text in double quotes with escapes, as %q prints it.
using ::skelda::Quote;

}  // namespace skelda::sdk::client
