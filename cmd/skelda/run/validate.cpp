// Validation rules: fixed patterns checked with RE2, and a request-URI parser and host rule for URLs.
#include "cmd/skelda/run/validate.hpp"

#include "sdk/v2.0/client/url.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include <re2/re2.h>
#include <utf8proc.h>

#include "core/escape.hpp"
#include "core/quote.hpp"
#include "core/text.hpp"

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

bool Matches(std::string_view text, const RE2& re) { return RE2::PartialMatch(text, re); }

}  // namespace


bool ValidateUserName(std::string_view text) {
  auto name = TrimSpace(text);
  return !name.empty() && name.size() <= 255 && name.find_first_of(",\"~#%$") == std::string_view::npos;
}

bool ValidateEmail(std::string_view text) {
  static const RE2 re(R"(^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}$)");
  return Matches(text, re);
}

bool ValidateFL(std::string_view text) {
  static const RE2 re(R"(^[A-Za-z]{1,20}\s[A-Za-z]{1,20}$)");
  return Matches(text, re);
}

Status ValidateGivenPassword(std::string_view text) {
  if (TrimSpace(text).empty()) return Error("password cannot be empty or only spaces");
  return Ok();
}

Status ValidatePassword(std::string_view text) {
  static const RE2 lower("([a-z])+"), upper("([A-Z])+"), digit("([0-9])+");
  auto pw = TrimSpace(text);
  if (pw.empty()) return Error("password cannot be empty or only spaces");
  if (pw.size() < 8 || pw.size() > 256)
    return Error("worong! the password length must be at least 8 characters and at most 256 characters");
  if (!Matches(pw, lower)) return Error("worong! the password doesn't have a lowercase letter");
  if (!Matches(pw, upper)) return Error("worong! the password doesn't have an upppercase letter");
  if (!Matches(pw, digit)) return Error("worong! the password doesn't have a digit number");
  return Ok();
}

bool ValidateTagName(std::string_view text) {
  static const RE2 re(R"(^[\w][\w.-]{0,127}$)");
  return Matches(text, re);
}

bool ValidateProjectName(std::string_view text) {
  static const RE2 re(R"(^[a-z0-9][a-z0-9._-]{0,254}$)");
  return Matches(text, re);
}

Status ValidateStorageLimit(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  bool ok = !digits.empty();
  // Any value outside -1..1024 fails the range check, so digits past 19 only matter for overflow.
  unsigned long long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') { ok = false; break; }
    if (value > (9223372036854775808ULL - (c - '0')) / 10) { ok = false; break; }
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (ok && !negative && value > 9223372036854775807ULL) ok = false;
  if (!ok) return Error("the storage limit only takes integer values");
  bool in_range = negative ? value <= 1 : value <= 1024;
  if (!in_range) return Error("the maximum value for the storage cannot exceed 1024 terabytes and -1 for no limit");
  return Ok();
}

bool ValidateRegistryName(std::string_view text) {
  static const RE2 re(R"(^[\w][\w.-]{0,63}$)");
  return Matches(text, re);
}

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

namespace {

// The byte offset of the first sequence that is not UTF-8, or the text's size when there is none.
size_t FirstInvalid(std::string_view text) {
  const auto* start = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  size_t at = 0;
  while (at < text.size()) {
    utf8proc_int32_t cp;
    const utf8proc_ssize_t n = utf8proc_iterate(start + at, static_cast<utf8proc_ssize_t>(text.size() - at), &cp);
    if (n <= 0 || cp < 0) return at;
    at += static_cast<size_t>(n);
  }
  return at;
}

}  // namespace

bool IsValidUtf8(std::string_view text) { return FirstInvalid(text) == text.size(); }

Status CheckTextIsUtf8(const cli::Invocation& inv) {
  auto flag_error = [](const cli::Flag& f, std::string_view value) {
    std::string shown = f.shorthand ? std::string("-") + f.shorthand + ", --" + f.name : "--" + f.name;
    return Error("invalid value for " + shown + ": not valid UTF-8 (at byte " +
                 std::to_string(FirstInvalid(value) + 1) + ")");
  };
  auto check = [&](const std::vector<const cli::Flag*>& flags) -> Status {
    for (const cli::Flag* f : flags) {
      if (!f->changed || std::find(std::begin(kPathFlags), std::end(kPathFlags), f->name) != std::end(kPathFlags))
        continue;
      if (f->type == cli::FlagType::kString) {
        const auto& value = *static_cast<const std::string*>(f->target);
        if (!IsValidUtf8(value)) return flag_error(*f, value);
      } else if (f->type == cli::FlagType::kStringSlice) {
        for (const auto& value : *static_cast<const std::vector<std::string>*>(f->target))
          if (!IsValidUtf8(value)) return flag_error(*f, value);
      }
    }
    return Ok();
  };
  SKELDA_TRY(check(inv.cmd.LocalFlags()));
  SKELDA_TRY(check(inv.cmd.InheritedFlags()));
  for (const auto& arg : inv.args)
    if (!IsValidUtf8(arg)) return Error("invalid argument \"" + EscapeControl(arg) + "\": not valid UTF-8");
  return Ok();
}

}  // namespace skelda::cmd
