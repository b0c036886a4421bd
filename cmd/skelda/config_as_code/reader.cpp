// The document reader: places, types and variables.
#include "cmd/skelda/config_as_code/reader.hpp"

#include <algorithm>
#include <cctype>

namespace skelda::cmd::config_as_code {

void Reader::Fail(const YAML::Node& n, const std::string& place, const std::string& what) {
  errors.push_back(place + ": " + what + " (line " + std::to_string(n.Mark().line + 1) + ")");
}

bool Reader::Map(const YAML::Node& n, const std::string& place, const std::vector<std::string_view>& allowed) {
  if (!n.IsMap()) {
    Fail(n, place, "expected a mapping");
    return false;
  }
  std::set<std::string> seen;
  for (auto it = n.begin(); it != n.end(); ++it) {
    const std::string key = it->first.IsScalar() ? it->first.Scalar() : "";
    const std::string at = Join(place, key);
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      Fail(it->first, at, "unknown key");
    } else if (!seen.insert(key).second) {
      Fail(it->first, at, "duplicate key");
    }
  }
  return true;
}

bool Reader::Seq(const YAML::Node& n, const std::string& place) {
  if (n.IsSequence()) return true;
  Fail(n, place, "expected a list");
  return false;
}

bool Reader::Has(const YAML::Node& n, const std::string& place, const char* key) {
  if (n[key]) return true;
  Fail(n, Join(place, key), "required");
  return false;
}

std::optional<std::string> Reader::Text(const YAML::Node& n, const std::string& place) {
  if (!n.IsScalar()) {
    Fail(n, place, "expected a text");
    return std::nullopt;
  }
  return Expand(n, place, n.Scalar());
}

std::optional<bool> Reader::Bool(const YAML::Node& n, const std::string& place) {
  if (!n.IsScalar()) {
    Fail(n, place, "expected true or false");
    return std::nullopt;
  }
  auto text = Expand(n, place, n.Scalar());
  if (!text) return std::nullopt;
  std::string lower = *text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "true") return true;
  if (lower == "false") return false;
  Fail(n, place, "expected true or false");
  return std::nullopt;
}

std::optional<std::vector<std::string>> Reader::Texts(const YAML::Node& n, const std::string& place) {
  if (!Seq(n, place)) return std::nullopt;
  std::vector<std::string> out;
  bool ok = true;
  for (size_t i = 0; i < n.size(); ++i) {
    auto t = Text(n[i], Index(place, i));
    if (t)
      out.push_back(*t);
    else
      ok = false;
  }
  if (!ok) return std::nullopt;
  return out;
}

void Reader::OptText(const YAML::Node& map, const std::string& place, const char* key,
                     std::optional<std::string>& into) {
  if (map[key]) into = Text(map[key], Join(place, key));
}

void Reader::OptBool(const YAML::Node& map, const std::string& place, const char* key, std::optional<bool>& into) {
  if (map[key]) into = Bool(map[key], Join(place, key));
}

std::optional<std::string> Reader::Expand(const YAML::Node& n, const std::string& place, const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t start = text.find("${", i);
    if (start == std::string::npos) break;
    size_t end = text.find('}', start + 2);
    std::string name = end == std::string::npos ? "" : text.substr(start + 2, end - start - 2);
    bool valid = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) &&
                 std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
    if (!valid) {
      out.append(text, i, start + 2 - i);
      i = start + 2;
      continue;
    }
    auto value = env_(name);
    if (!value) {
      Fail(n, place, "the environment variable " + name + " is not set");
      return std::nullopt;
    }
    out.append(text, i, start - i);
    out += *value;
    i = end + 1;
  }
  out.append(text, i, std::string::npos);
  return out;
}

}  // namespace skelda::cmd::config_as_code
