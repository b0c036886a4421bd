// Server-address parsing, escaping and path joining for request URLs.
#include "sdk/v2.0/client/url.hpp"

#include <cctype>
#include <cstdio>

namespace skelda::sdk::client {
namespace {

bool IsUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~'; }

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::string Percent(unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return {'%', kHex[c >> 4], kHex[c & 15]};
}

Error ParseError(std::string_view text, const std::string& reason) {
  return Error("parse " + Quote(text) + ": " + reason);
}

}  // namespace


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
    if (i + 2 >= rest.size() || !IsHex(rest[i + 1]) || !IsHex(rest[i + 2]))
      return ParseError(text, "invalid URL escape " + Quote(rest.substr(i, 3)));
  }
  url.path = std::string(rest);
  return url;
}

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
  std::string joined = std::string(base) + "/" + std::string(pattern);
  std::string out;
  for (char c : joined)
    if (c != '/' || out.empty() || out.back() != '/') out += c;
  if (out.size() > 1 && out.back() == '/' && (pattern.empty() || pattern.back() != '/')) out.pop_back();
  return out;
}

}  // namespace skelda::sdk::client
