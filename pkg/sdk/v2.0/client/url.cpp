// Server-address parsing, escaping and path joining for request URLs; the transport's request
// URLs and redirect targets.
#include "sdk/v2.0/client/url.hpp"
#include "core/text.hpp"

#include <cctype>
#include <cstdio>
#include <vector>

namespace skelda::sdk::client {
namespace {

// Takes URLs apart and builds them, with two parsers that serve different callers. ParseTarget
// demands an absolute http or https URL, fills in the port and encodes the path and query for the
// request line; ResolveLocation turns a redirect into an absolute URL and passes it through
// ParseTarget, so both obey the same rules. ParseUrl reads a configured address more loosely:
// scheme and host may be absent, and escapes are checked but not added. The escaping and joining
// functions prepare single values and paths. Nothing here keeps state between calls.
bool IsUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~'; }

// The cast matters because isxdigit is undefined for negative values, which a plain char above
// 0x7f can have.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// For '/' (0x2F) the shift gives 2 and the second call gets the whole byte, so this relies on
// HexDigit using the low four bits, here F.
std::string Percent(unsigned char c) {
  return {'%', core::HexDigit(c >> 4), core::HexDigit(c)};
}

// Used by ParseUrl, whose errors quote the complete input. ParseTarget and ResolveLocation return
// the bare reason instead.
Error ParseError(std::string_view text, const std::string& reason) {
  return Error("parse " + Quote(text) + ": " + reason);
}

using core::AsciiLower;

// Covers NUL, tab, CR and LF. A raw line break in a target would end the request line early.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Bytes a request target cannot carry raw: blanks, non-ASCII and the characters RFC 3986 excludes.
bool NeedsEncoding(unsigned char c) {
  // '%' is not in this list, which is what keeps written escapes intact: "%2F" does not turn into
  // "%252F".
  return c <= 0x20 || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
         c == '{' || c == '|' || c == '}';
}

std::string EncodeTarget(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (NeedsEncoding(c))
      out += Percent(c);
    else
      out += static_cast<char>(c);
  }
  return out;
}

// Dot segments of a path resolved from a redirect's Location: "/a/b/../c" → "/a/c".
std::string RemoveDots(std::string_view path) {
  // The query is set aside first, since dots and slashes in it are not path segments.
  std::string_view query;
  if (size_t q = path.find('?'); q != std::string_view::npos) {
    query = path.substr(q);
    path = path.substr(0, q);
  }
  std::vector<std::string_view> out;
  bool trailing = false;
  // Starts behind the leading slash, which the path must have.
  size_t i = 1;
  // Running up to and including the size yields the empty segment after a final slash, so "/a/"
  // keeps that slash.
  while (i <= path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view seg = path.substr(i, end - i);
    // A path ending in a dot segment names a directory: "/a/b/.." leaves the segment "a" and
    // becomes "/a/".
    trailing = seg == "." || seg == "..";
    if (seg == "..") {
      // A ".." with nothing left to remove is dropped, so "/../x" gives "/x".
      if (!out.empty()) out.pop_back();
    } else if (seg != ".") {
      out.push_back(seg);
    }
    i = end + 1;
  }
  std::string joined;
  for (auto seg : out) joined += "/" + std::string(seg);
  if (joined.empty() || trailing) joined += "/";
  return joined + std::string(query);
}

// Also drops a trailing CR; a CR or LF left inside the text is still refused by the callers'
// control check.
std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

// Brackets are removed from the host: "[::1]:8080" gives "::1" and "8080". A colon with nothing
// after it counts as no port; a written port must lie in 1 to 65535.
Result<std::pair<std::string, std::string>> SplitHostPort(std::string_view authority) {
  std::string_view host = authority, port;
  if (authority.starts_with('[')) {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return Error("missing ']' in host");
    host = authority.substr(1, close - 1);
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return Error("invalid host " + Quote(authority));
      port = rest.substr(1);
    }
  } else if (size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  for (char c : port)
    if (!std::isdigit(static_cast<unsigned char>(c))) return Error("invalid port " + Quote(port));
  // The length is tested before stoi, which would throw on a long run of digits; five digits reach
  // at most 99999.
  if (!port.empty() && (port.size() > 5 || std::stoi(std::string(port)) > 65535 || std::stoi(std::string(port)) == 0))
    return Error("invalid port " + Quote(port));
  return std::pair{std::string(host), std::string(port)};
}

Result<Target> ParseTarget(std::string_view url) {
  // Checks the whole text before anything is cut off, so a control character in the fragment is
  // refused too.
  for (unsigned char c : url)
    if (IsControl(c)) return Error("invalid control character in URL");
  size_t sep = url.find("://");
  if (sep == std::string_view::npos) return Error("unsupported protocol scheme \"\"");
  Target t;
  t.scheme = AsciiLower(url.substr(0, sep));
  if (t.scheme != "http" && t.scheme != "https") return Error("unsupported protocol scheme " + Quote(t.scheme));
  std::string_view rest = url.substr(sep + 3);
  rest = rest.substr(0, rest.find('#'));
  size_t end = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, end);
  // User information ends at the last '@' and is dropped here, so it does not get into the
  // authority or Absolute().
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  for (unsigned char c : authority)
    if (NeedsEncoding(c)) return Error("invalid character " + Quote(std::string(1, static_cast<char>(c))) + " in host name");
  t.authority = std::string(authority);
  auto hp = SplitHostPort(authority);
  if (!hp) return std::move(hp).error();
  t.host = AsciiLower(hp->first);
  if (t.host.empty()) return Error("no Host in request URL");
  t.port = !hp->second.empty() ? hp->second : t.Tls() ? "443" : "80";
  t.path_query = end == std::string_view::npos ? "" : EncodeTarget(rest.substr(end));
  if (t.path_query.empty() || t.path_query[0] == '?') t.path_query.insert(0, "/");
  return t;
}

Result<Target> ResolveLocation(const Target& base, std::string_view location) {
  location = TrimSpace(location);
  size_t colon = location.find(':');
  size_t delim = location.find_first_of("/?#");
  if (colon != std::string_view::npos && (delim == std::string_view::npos || colon < delim))
    return ParseTarget(location);
  for (unsigned char c : location)
    if (IsControl(c)) return Error("invalid control character in URL");
  // A target starting with two slashes names its own host and takes just the scheme from the base.
  if (location.starts_with("//")) return ParseTarget(base.scheme + ":" + std::string(location));
  std::string path = base.path_query.substr(0, base.path_query.find('?'));
  std::string joined;
  if (location.starts_with('/')) {
    joined = std::string(location);
  } else if (location.starts_with('?')) {
    joined = path + std::string(location);
  } else if (location.empty() || location.starts_with('#')) {
    // An empty or fragment-only Location means the same resource, so the base query is kept as
    // well.
    joined = base.path_query;
  } else {
    // Replaces what follows the last slash: "/a/b" with "c" gives "/a/c".
    joined = path.substr(0, path.rfind('/') + 1) + std::string(location);
  }
  // The base path is already encoded and passes through the encoder again, which is harmless
  // because '%' is left alone.
  return ParseTarget(base.scheme + "://" + base.authority + RemoveDots(joined));
}

Result<Url> ParseUrl(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return ParseError(text, "net/url: invalid control character in URL");
  Url url;
  std::string_view rest = text;
  if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  // Scheme: a letter, then letters, digits, "+", "-", "." up to the first colon.
  for (size_t i = 0; i < rest.size(); ++i) {
    unsigned char c = rest[i];
    if (std::isalpha(c)) continue;
    if ((std::isdigit(c) || c == '+' || c == '-' || c == '.') && i > 0) continue;
    if (c == ':') {
      if (i == 0) return ParseError(text, "missing protocol scheme");
      for (char s : rest.substr(0, i)) url.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(s)));
      rest = rest.substr(i + 1);
    }
    break;
  }
  if (auto q = rest.find('?'); q != std::string_view::npos) rest = rest.substr(0, q);
  if (rest.substr(0, 2) == "//") {
    rest = rest.substr(2);
    size_t end = rest.find('/');
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    std::string_view port;
    if (!authority.empty() && authority[0] == '[') {
      size_t close = authority.find(']');
      if (close == std::string_view::npos) return ParseError(text, "missing ']' in host");
      std::string_view after = authority.substr(close + 1);
      if (!after.empty() && after[0] != ':')
        return ParseError(text, "invalid port " + Quote(after) + " after host");
      // The port keeps its colon because the error text shows it, as in ":abc"; the digit check
      // therefore starts at index 1.
      port = after;
    } else if (auto colon = authority.rfind(':'); colon != std::string_view::npos) {
      port = authority.substr(colon);
    }
    for (size_t i = 1; i < port.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(port[i])))
        return ParseError(text, "invalid port " + Quote(port) + " after host");
    for (unsigned char c : authority)
      if (c == ' ' || c == '<' || c == '>' || c == '"' || c == '{' || c == '}' || c == '|' || c == '\\' || c == '^' ||
          c == '`')
        return ParseError(text, "invalid character " + Quote(std::string(1, static_cast<char>(c))) + " in host name");
    url.host = std::string(authority);
  } else if (!url.scheme.empty() && (rest.empty() || rest[0] != '/')) {
    rest = {};  // an opaque address such as "host:8080" names no host and no path
  }
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') continue;
    // An escape cut short by the end of the text, such as "/%4", is refused like one with wrong
    // digits.
    if (i + 2 >= rest.size() || !IsHex(rest[i + 1]) || !IsHex(rest[i + 2]))
      return ParseError(text, "invalid URL escape " + Quote(rest.substr(i, 3)));
  }
  url.path = std::string(rest);
  return url;
}

// A '%' in the value is escaped too ("100%" gives "100%25"), so pass the raw value and do so once.
std::string PathEscape(std::string_view value) {
  std::string out;
  for (unsigned char c : value) {
    if (IsUnreserved(c) || c == '$' || c == '&' || c == '+' || c == ':' || c == '=' || c == '@')
      out += static_cast<char>(c);
    else
      out += Percent(c);
  }
  return out;
}

// A literal '+' becomes "%2B", which keeps it distinct from an encoded blank.
std::string QueryEscape(std::string_view value) {
  std::string out;
  for (unsigned char c : value) {
    if (IsUnreserved(c))
      out += static_cast<char>(c);
    else if (c == ' ')
      out += '+';
    else
      out += Percent(c);
  }
  return out;
}

std::string JoinPath(std::string_view base, std::string_view pattern) {
  // The slash between the parts is added regardless and the loop merges repeats: "/" and "/users"
  // give "///users", then "/users".
  std::string joined = std::string(base) + "/" + std::string(pattern);
  std::string out;
  for (char c : joined)
    if (c != '/' || out.empty() || out.back() != '/') out += c;
  // An empty pattern leaves the added slash at the end, so "/api" stays "/api"; the size test
  // keeps a lone "/".
  if (out.size() > 1 && out.back() == '/' && (pattern.empty() || pattern.back() != '/')) out.pop_back();
  return out;
}

}  // namespace skelda::sdk::client
