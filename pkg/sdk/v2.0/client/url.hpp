// URL pieces of the REST client: parsing the server address, escaping, joining paths, quoting,
// and the request URLs of the transport with the redirects' Location resolved against them.
#pragma once

#include <string>
#include <string_view>
#include <utility>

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

// A request URL as the transport sends it.
struct Target {
  std::string scheme;      // "http" or "https"
  std::string authority;   // host[:port] as written, without user information
  std::string host;        // lower case, without brackets
  std::string port;        // always set
  std::string path_query;  // origin form: starts with '/', percent-encoded for the request line
  bool Tls() const { return scheme == "https"; }
  std::string Origin() const { return scheme + "://" + host + ":" + port; }
  std::string Absolute() const { return scheme + "://" + authority + path_query; }
};

// Splits "host:port" / "[v6]:port"; the port is empty when not written.
Result<std::pair<std::string, std::string>> SplitHostPort(std::string_view authority);
// Parses an absolute http or https URL. A control character anywhere is refused; in the path and
// query, blanks, non-ASCII bytes and the other bytes a request line cannot carry are
// percent-encoded ("/api v2" → "/api%20v2"), escapes already written are kept.
Result<Target> ParseTarget(std::string_view url);
// The Location of a redirect against the URL it answered, with dot segments resolved.
Result<Target> ResolveLocation(const Target& base, std::string_view location);

}  // namespace skelda::sdk::client
