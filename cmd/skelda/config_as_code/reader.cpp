// The document reader: places, types and variables.
#include "cmd/skelda/config_as_code/reader.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace skelda::cmd::config_as_code {

bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

void Reader::Fail(const YAML::Node& n, const std::string& place, const std::string& what) {
  if (++failures <= kKept) errors.push_back(place + ": " + what + " (line " + std::to_string(n.Mark().line + 1) + ")");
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

// `${NAME}` is the variable NAME; `$$` is one `$` (how export writes every `$` of a server value,
// so that `$${NAME}` stays the text `${NAME}`); any other `$` is itself.
std::optional<std::string> Reader::Expand(const YAML::Node& n, const std::string& place, const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '$') {
      const size_t next = std::min(text.find('$', i), text.size());
      out.append(text, i, next - i);
      i = next;
      continue;
    }
    if (text.compare(i, 2, "$$") == 0) {
      out += '$';
      i += 2;
      continue;
    }
    const size_t end = text.compare(i, 2, "${") == 0 ? text.find('}', i + 2) : std::string::npos;
    const std::string name = end == std::string::npos ? "" : text.substr(i + 2, end - i - 2);
    const bool valid =
        !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) &&
        std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
    if (!valid) {
      out += '$';
      ++i;
      continue;
    }
    auto value = env_(name);
    if (!value) {
      Fail(n, place, "the environment variable " + name + " is not set");
      return std::nullopt;
    }
    out += *value;
    i = end + 1;
  }
  if (!ValidUtf8(out)) {
    Fail(n, place, "not valid UTF-8");
    return std::nullopt;
  }
  return out;
}

}  // namespace skelda::cmd::config_as_code
