// The proxy rules of the transport: the proxy address of http_proxy / https_proxy and the
// exceptions of no_proxy.
#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"
#include "sdk/v2.0/client/url.hpp"

namespace skelda::sdk::client {

struct Proxy {
  std::string host, port, authority;
  std::string authorization;  // "Basic ..." or empty
};

// "http://user:pw@proxy:3128", "proxy:3128": without a port, 1080. An error never shows the user
// information, which holds the proxy's password.
Result<Proxy> ParseProxy(std::string_view text);

// Whether no_proxy sends the target direct: entries separated by commas or blanks; "*" for every
// host; a name matches itself and its subdomains (a leading dot is the same); an address or a
// CIDR block; an optional ":port". A malformed entry matches nothing.
bool Bypass(std::string_view no_proxy, const Target& t);

// An address literal as 4 or 16 bytes; empty when the host is a name.
std::string AddressBytes(const std::string& host);

}  // namespace skelda::sdk::client
