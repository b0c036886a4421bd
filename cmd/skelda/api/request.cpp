// What `api` checks and builds before it sends anything: the target path, the fields, the headers.
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cmd/skelda/api/api.hpp"
#include "core/quote.hpp"

namespace skelda::cmd::api {
namespace {

bool IEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// `path` starts with `prefix` as whole segments: "/api/v2.0" is a prefix of "/api/v2.0/x" and
// "/api/v2.0?q", not of "/api/v2.00".
bool SegmentPrefix(std::string_view path, std::string_view prefix) {
  if (!path.starts_with(prefix)) return false;
  return path.size() == prefix.size() || path[prefix.size()] == '/' || path[prefix.size()] == '?' ||
         prefix.ends_with('/');
}

bool DotSegment(std::string_view path) {
  path = path.substr(0, path.find('?'));
  while (!path.empty()) {
    if (path.front() == '/') path.remove_prefix(1);
    std::string seg(path.substr(0, path.find('/')));
    path.remove_prefix(seg.size());
    for (size_t i; (i = seg.find("%2e")) != std::string::npos || (i = seg.find("%2E")) != std::string::npos;)
      seg.replace(i, 3, ".");
    if (seg == "." || seg == "..") return true;
  }
  return false;
}

bool TokenChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

Result<std::string> ReadAll(std::string_view file, std::istream& in) {
  if (file == "-") return std::string(std::istreambuf_iterator<char>(in), {});
  std::ifstream f{std::string(file), std::ios::binary};
  if (!f) return Error("cannot read " + Quote(file));
  std::ostringstream text;
  text << f.rdbuf();
  return text.str();
}

}  // namespace

Result<std::string> ApiTarget(std::string_view path, std::string_view scheme, std::string_view host,
                              std::string_view base_path) {
  if (path.empty()) return Error("a path is needed, such as /projects");
  for (unsigned char c : path)
    if (c <= ' ' || c == 0x7f || c == '#')
      return Error("refused path " + Quote(path) + ": it holds a blank, a control character or '#'");
  std::string rel(path);
  if (size_t sep = path.find("://"); sep != std::string_view::npos) {
    // An absolute URL must name the server of this login, and nothing else.
    std::string_view url_scheme = path.substr(0, sep);
    std::string_view rest = path.substr(sep + 3);
    size_t slash = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, slash);
    if (!IEqual(url_scheme, scheme) || !IEqual(authority, host) || authority.find('@') != std::string_view::npos)
      return Error("refused " + Quote(path) + ": only " + std::string(scheme) + "://" + std::string(host) +
                   std::string(base_path) + ", the server of this login, is reached");
    rel = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    if (rel.front() == '?') rel.insert(0, "/");
    if (!SegmentPrefix(rel, base_path))
      return Error("refused " + Quote(path) + ": the path is outside " + std::string(base_path));
  } else if (rel.front() != '/') {
    rel.insert(0, "/");
  }
  if (DotSegment(rel)) return Error("refused " + Quote(path) + ": a \".\" or \"..\" segment");
  if (SegmentPrefix(rel, base_path)) {
    rel.erase(0, base_path.size());
    if (rel.empty() || rel.front() != '/') rel.insert(0, "/");
  } else if (SegmentPrefix(rel, "/api")) {
    return Error("refused " + Quote(path) + ": the path is outside " + std::string(base_path) +
                 " (give it relative to it, such as /projects)");
  }
  std::string out;
  for (char c : rel) {
    if (c == '{')
      out += "%7B";
    else if (c == '}')
      out += "%7D";
    else
      out += c;
  }
  return out;
}

Result<Field> ParseField(std::string_view given, bool typed, std::istream& in) {
  const char* flag = typed ? "-F" : "-f";
  size_t eq = given.find('=');
  if (eq == std::string_view::npos || eq == 0) return Error(std::string(flag) + " " + Quote(given) + ": want key=value");
  Field f{std::string(given.substr(0, eq)), std::string(given.substr(eq + 1)), {}};
  if (typed) {
    const std::string& v = f.text;
    if (v == "true" || v == "false" || v == "null") {
      f.json = v;
      return f;
    }
    if (v.starts_with("@")) {
      SKELDA_ASSIGN_OR_RETURN(f.text, ReadAll(std::string_view(v).substr(1), in), std::string(flag) + " " + f.key);
    } else if (!v.empty()) {
      int64_t n = 0;
      double d = 0;
      auto [ip, iec] = std::from_chars(v.data(), v.data() + v.size(), n);
      auto [dp, dec] = std::from_chars(v.data(), v.data() + v.size(), d);
      if ((iec == std::errc() && ip == v.data() + v.size()) || (dec == std::errc() && dp == v.data() + v.size())) {
        f.json = Json::parse(v, nullptr, false).dump();
        if (f.json != "<discarded>") return f;
      }
    }
  }
  f.json = Json(f.text).dump(-1, ' ', false, Json::error_handler_t::replace);
  return f;
}

Result<std::string> CheckedHeader(std::string_view header) {
  size_t colon = header.find(':');
  std::string_view name = header.substr(0, colon);
  if (colon == std::string_view::npos || name.empty()) return Error("-H " + Quote(header) + ": want 'Name: value'");
  for (char c : name)
    if (!TokenChar(c)) return Error("-H " + Quote(header) + ": the name " + Quote(name) + " is not a header name");
  std::string_view value = header.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  for (unsigned char c : value)
    if (c < ' ' && c != '\t') return Error("-H " + Quote(name) + ": the value holds a control character");
  if (IEqual(name, "Authorization") || IEqual(name, "Proxy-Authorization"))
    return Error("-H " + std::string(name) +
                 " is refused: the request is authenticated with the login (use --context or log in as another user)");
  for (const char* own : {"Host", "Content-Length", "Transfer-Encoding", "Connection"})
    if (IEqual(name, own)) return Error("-H " + std::string(name) + " is refused: skelda writes this header itself");
  return std::string(name) + ": " + std::string(value);
}

}  // namespace skelda::cmd::api
