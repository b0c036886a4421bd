// Server addresses: the URL check of forms and flags, and the address a login takes.
#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace skelda::cmd {

// A URL with a valid host: an IP address or a domain name, after the request-URI parse.
Status ValidateURL(std::string_view text);

// Whether the host part of an address ("scheme://user:password@host/...") names a user: such an
// address would be stored and shown with the password in it.
bool HasUserInfo(std::string_view address);

// Whether the text reads as an address with a scheme, as the REST client parses server addresses.
bool HasUrlScheme(std::string_view text);

// A server address as `login` takes it: "https://" in front when it has no scheme, outer
// slashes removed; an address holding a user name or password, a "." or ".." path segment or
// no valid host is refused.
Result<std::string> ServerAddress(std::string_view server);

}  // namespace skelda::cmd
