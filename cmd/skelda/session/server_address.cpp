// Server addresses: the request-URI parser and host rule behind the URL check, and the address a
// login takes.
#include "cmd/skelda/session/server_address.hpp"

#include <arpa/inet.h>

#include <string>

#include "core/quote.hpp"
#include "core/text.hpp"
#include "sdk/v2.0/client/url.hpp"
#include "store/config.hpp"

namespace skelda::cmd {
namespace {

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool ValidOptionalPort(std::string_view port) {
  if (port.empty()) return true;
  if (port[0] != ':') return false;
  for (char c : port.substr(1))
    if (c < '0' || c > '9') return false;
  return true;
}

bool AllowedInHost(char c) {
  if (IsAlnum(c)) return true;
  static constexpr std::string_view kAllowed = "-_.~!$&'()*+,;=:[]<>\"";
  return kAllowed.find(c) != std::string_view::npos;
}

// Percent-decoding; in a host, escapes of ASCII other than %25 and unsafe characters are refused.
Result<std::string> Unescape(std::string_view s, bool host) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%') {
      if (i + 2 >= s.size() || core::HexValue(s[i + 1]) < 0 || core::HexValue(s[i + 2]) < 0)
        return Error("invalid URL escape " + Quote(s.substr(i, 3)));
      if (host && core::HexValue(s[i + 1]) < 8 && s.substr(i, 3) != "%25")
        return Error("invalid URL escape " + Quote(s.substr(i, 3)));
      out += static_cast<char>(core::HexValue(s[i + 1]) * 16 + core::HexValue(s[i + 2]));
      i += 2;
    } else {
      if (host && static_cast<unsigned char>(c) < 0x80 && !AllowedInHost(c))
        return Error("invalid character " + Quote(s.substr(i, 1)) + " in host name");
      out += c;
    }
  }
  return out;
}

Result<std::string> ParseHost(std::string_view host) {
  if (!host.empty() && host[0] == '[') {
    auto close = host.rfind(']');
    if (close == std::string_view::npos) return Error("missing ']' in host");
    auto port = host.substr(close + 1);
    if (!ValidOptionalPort(port)) return Error("invalid port " + Quote(port) + " after host");
  } else if (auto colon = host.rfind(':'); colon != std::string_view::npos) {
    auto port = host.substr(colon);
    if (!ValidOptionalPort(port)) return Error("invalid port " + Quote(port) + " after host");
  }
  return Unescape(host, true);
}

bool ValidUserinfo(std::string_view s) {
  static constexpr std::string_view kAllowed = "-._:~!$&'()*+,;=%@";
  for (char c : s)
    if (!IsAlnum(c) && kAllowed.find(c) == std::string_view::npos) return false;
  return true;
}

// The host part (with its port) of a request URI: an absolute URI or an absolute path.
Result<std::string> ParseRequestUriHost(std::string_view raw) {
  for (char c : raw)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return Error("invalid control character in URL");
  if (raw.empty()) return Error("empty url");
  if (raw == "*") return std::string();

  std::string_view scheme, rest = raw;
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter) continue;
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
      if (i == 0) break;
      continue;
    }
    if (c == ':') {
      if (i == 0) return Error("missing protocol scheme");
      scheme = raw.substr(0, i);
      rest = raw.substr(i + 1);
    }
    break;
  }
  if (auto q = rest.find('?'); q != std::string_view::npos) rest = rest.substr(0, q);
  if (rest.empty() || rest[0] != '/') {
    if (!scheme.empty()) return std::string();  // opaque form such as mailto:x, without a host
    return Error("invalid URI for request");
  }
  std::string host;
  if (!scheme.empty() && rest.substr(0, 2) == "//") {
    std::string_view authority = rest.substr(2);
    auto slash = authority.find('/');
    rest = slash == std::string_view::npos ? std::string_view() : authority.substr(slash);
    authority = authority.substr(0, slash);
    auto at = authority.rfind('@');
    auto parsed = ParseHost(at == std::string_view::npos ? authority : authority.substr(at + 1));
    if (!parsed) return parsed.error();
    if (at != std::string_view::npos) {
      auto userinfo = authority.substr(0, at);
      if (!ValidUserinfo(userinfo)) return Error("invalid userinfo");
      auto u = Unescape(userinfo, false);
      if (!u) return u.error();
    }
    host = std::move(*parsed);
  }
  auto path = Unescape(rest, false);
  if (!path) return path.error();
  return host;
}

// The host without its port (brackets of an IPv6 literal kept).
std::string_view WithoutPort(std::string_view host) {
  auto colon = host.rfind(':');
  if (colon != std::string_view::npos && (host.front() != '[' || host[colon - 1] == ']') &&
      ValidOptionalPort(host.substr(colon)))
    host = host.substr(0, colon);
  return host;
}

// A registered name: dot-separated labels of 1 to 63 letters, digits, hyphens and underscores, no
// label starting or ending with a hyphen, at most 253 bytes (a final dot, the DNS root, is allowed).
// A single label ("localhost", a compose service name) and punycode labels ("xn--p1ai") are names.
bool IsRegisteredName(std::string_view name) {
  if (!name.empty() && name.back() == '.') name.remove_suffix(1);
  if (name.empty() || name.size() > 253) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = std::min(name.find('.', start), name.size());
    std::string_view label = name.substr(start, end - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!IsAlnum(c) && c != '-' && c != '_') return false;
    start = end + 1;
  }
  return true;
}

bool IsIpv4(std::string_view host) {
  std::string h(host);
  unsigned char buf[4];
  return inet_pton(AF_INET, h.c_str(), buf) == 1;
}

bool IsIpv6(std::string_view host) {
  std::string h(host);
  unsigned char buf[16];
  return inet_pton(AF_INET6, h.c_str(), buf) == 1;
}

// `host` is the URL's host with its port removed and brackets kept. An IPv6 literal must be
// bracketed; a name whose last label is a number must be a whole IPv4 address (999.1.1.1 is not).
bool IsValidHost(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return IsIpv6(host.substr(1, host.size() - 2));
  if (IsIpv4(host)) return true;
  std::string_view last = host;
  if (!last.empty() && last.back() == '.') last.remove_suffix(1);
  last = last.substr(last.rfind('.') == std::string_view::npos ? 0 : last.rfind('.') + 1);
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return false;
  return IsRegisteredName(host);
}

// Whether the address's path has a "." or ".." segment (also percent-encoded).
bool HasDotSegment(std::string_view address) {
  size_t start = address.find("://");
  start = start == std::string_view::npos ? 0 : start + 3;
  size_t path = address.find('/', start);
  if (path == std::string_view::npos) return false;
  std::string_view rest = address.substr(path, address.find_first_of("?#", path) - path);
  while (!rest.empty()) {
    rest.remove_prefix(1);  // the slash
    std::string seg(rest.substr(0, rest.find('/')));
    rest.remove_prefix(seg.size());
    for (size_t i; (i = seg.find("%2e")) != std::string::npos || (i = seg.find("%2E")) != std::string::npos;)
      seg.replace(i, 3, ".");
    if (seg == "." || seg == "..") return true;
  }
  return false;
}

}  // namespace

Status ValidateURL(std::string_view text) {
  auto host = ParseRequestUriHost(text);
  if (!host) return Error("invalid URL format: parse " + Quote(text) + ": " + host.error().Text());
  auto name = WithoutPort(*host);
  if (name.empty() || name == "[]") return Error("URL must contain a valid host");
  if (IsValidHost(name)) return Ok();
  return Error("invalid host: must be a valid IP address or domain name");
}

bool HasUrlScheme(std::string_view text) {
  auto parsed = sdk::client::ParseUrl(text);
  return parsed && !parsed->scheme.empty();
}

bool HasUserInfo(std::string_view address) {
  size_t start = address.find("://");
  start = start == std::string_view::npos ? 0 : start + 3;
  std::string_view authority = address.substr(start, address.find_first_of("/?#", start) - start);
  return authority.find('@') != std::string_view::npos;
}

Result<std::string> ServerAddress(std::string_view server) {
  std::string address = store::FormatUrl(server);
  if (HasUserInfo(address))
    return Error(
        "invalid server URL: the address must not hold a user name or password; give them with --username and "
        "--password-stdin");
  if (HasDotSegment(address)) return Error("invalid server URL: the path must not hold \".\" or \"..\" segments");
  if (auto valid = ValidateURL(address); !valid) return Error::Wrap("invalid server URL", valid.error());
  return address;
}

}  // namespace skelda::cmd
