// Our block-style YAML writer. Strings are written plain when that is unambiguous, else in
// double quotes with escapes (which also keeps control characters off the terminal).
#include <nlohmann/json.hpp>

#include "encode/yaml_emit.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <utf8proc.h>

#include "encode/json.hpp"
#include "core/text.hpp"

namespace skelda::encode {
namespace {

using Json = nlohmann::ordered_json;

struct CodePoint {
  int32_t cp;  // -1 for a byte that is not valid UTF-8
  size_t len;
};

CodePoint DecodeAt(std::string_view s, size_t pos) {
  utf8proc_int32_t cp = -1;
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + pos),
                            static_cast<utf8proc_ssize_t>(s.size() - pos), &cp);
  if (n <= 0) return {-1, 1};
  return {cp, static_cast<size_t>(n)};
}

// Code points YAML does not allow unescaped, plus the line breaks.
bool NonPrintable(int32_t cp) {
  return cp < 0 || cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || cp == 0x2028 || cp == 0x2029 ||
         cp == 0xfeff || cp == 0xfffe || cp == 0xffff || (cp >= 0xd800 && cp <= 0xdfff);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Would a YAML 1.1 or 1.2 reader resolve this plain scalar to null, a boolean or a number,
// or a date? We quote on the safe side: anything number-like is quoted.
bool ResolvesToOtherType(std::string_view s) {
  static constexpr std::string_view kWords[] = {"~", "null", "true", "false", "yes", "no", "on",
                                                "off", "y", "n", "<<", "="};
  std::string lower = core::AsciiLower(s);
  for (auto w : kWords)
    if (lower == w) return true;
  std::string_view body = s;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  if (body.empty()) return false;
  bool starts_numeric = IsDigit(body[0]) || (body[0] == '.' && body.size() > 1);
  if (starts_numeric) {
    bool number_chars = std::all_of(body.begin(), body.end(), [](char c) {
      return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' ||
             c == ':' || c == '+' || c == '-';
    });
    if (number_chars) return true;
  }
  // Timestamps such as "2024-05-01 12:30:00".
  return s.size() >= 5 && IsDigit(s[0]) && IsDigit(s[1]) && IsDigit(s[2]) && IsDigit(s[3]) && s[4] == '-';
}

void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  for (size_t pos = 0; pos < s.size();) {
    CodePoint c = DecodeAt(s, pos);
    char buf[12];
    switch (c.cp) {
      case -1: out += "\\ufffd"; break;  // invalid UTF-8, as the JSON encoding has it
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case 0: out += "\\0"; break;
      case 0x1b: out += "\\e"; break;
      default:
        if (NonPrintable(c.cp)) {
          if (c.cp <= 0xff)
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c.cp));
          else
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c.cp));
          out += buf;
        } else {
          out.append(s.substr(pos, c.len));
        }
    }
    pos += c.len;
  }
  out += '"';
}

void AppendString(std::string& out, std::string_view s) {
  if (YamlNeedsQuotes(s))
    AppendQuoted(out, s);
  else
    out.append(s);
}

void AppendScalar(std::string& out, const Json& v) {
  switch (v.type()) {
    case Json::value_t::string: AppendString(out, v.get_ref<const std::string&>()); break;
    case Json::value_t::array: out += "[]"; break;   // only empty containers reach here
    case Json::value_t::object: out += "{}"; break;
    case Json::value_t::number_float: {
      // As in the JSON; "1e+21" becomes "1.0e+21", which YAML 1.1 readers also take for a float.
      std::string text = EncodeJson(v);
      auto e = text.find('e');
      if (e != std::string::npos && text.find('.') == std::string::npos) text.insert(e, ".0");
      out += text;
      break;
    }
    default: out += EncodeJson(v); break;  // null, booleans and integers as in the JSON
  }
}

bool IsBlock(const Json& v) { return (v.is_object() || v.is_array()) && !v.empty(); }

constexpr size_t kMaxImplicitKey = 1000;

void Pad(std::string& out, int indent) { out.append(static_cast<size_t>(indent), ' '); }

void EmitNode(std::string& out, const Json& v, int indent, bool inline_first);

// A mapping at `indent`; with inline_first the caller has already written the first line's
// lead ("- "), so the first key goes right after it.
void EmitMap(std::string& out, const Json& v, int indent, bool inline_first) {
  std::vector<std::pair<const std::string*, const Json*>> entries;
  entries.reserve(v.size());
  for (auto it = v.begin(); it != v.end(); ++it) entries.emplace_back(&it.key(), &it.value());
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
  bool first = true;
  for (const auto& [key, item_ptr] : entries) {
    if (!(first && inline_first)) Pad(out, indent);
    first = false;
    // A YAML reader takes a key written plain before ':' only up to 1024 characters; a longer
    // one is written as an explicit key ("? key" and ':' on the next line).
    const size_t key_start = out.size();
    AppendString(out, *key);
    if (out.size() - key_start > kMaxImplicitKey) {
      out.insert(key_start, "? ");
      out += '\n';
      Pad(out, indent);
    }
    out += ':';
    const Json& item = *item_ptr;
    if (item.is_object() && !item.empty()) {
      out += '\n';
      EmitMap(out, item, indent + 2, false);
    } else if (item.is_array() && !item.empty()) {
      out += '\n';
      EmitNode(out, item, indent, false);  // items at the column of the key
    } else {
      out += ' ';
      AppendScalar(out, item);
      out += '\n';
    }
  }
}

void EmitSeq(std::string& out, const Json& v, int indent, bool inline_first) {
  bool first = true;
  for (const auto& item : v) {
    if (!(first && inline_first)) Pad(out, indent);
    first = false;
    out += "- ";
    if (IsBlock(item)) {
      EmitNode(out, item, indent + 2, true);
    } else {
      AppendScalar(out, item);
      out += '\n';
    }
  }
}

void EmitNode(std::string& out, const Json& v, int indent, bool inline_first) {
  if (v.is_object() && !v.empty())
    EmitMap(out, v, indent, inline_first);
  else if (v.is_array() && !v.empty())
    EmitSeq(out, v, indent, inline_first);
  else {
    AppendScalar(out, v);
    out += '\n';
  }
}

}  // namespace

bool YamlNeedsQuotes(std::string_view s) {
  if (s.empty()) return true;
  for (size_t pos = 0; pos < s.size();) {
    CodePoint c = DecodeAt(s, pos);
    if (NonPrintable(c.cp)) return true;
    pos += c.len;
  }
  static constexpr std::string_view kIndicators = "-?:,[]{}#&*!|>'\"%@`";
  if (kIndicators.find(s.front()) != std::string_view::npos) return true;
  if (s.front() == ' ' || s.back() == ' ' || s.back() == ':') return true;
  if (s.find(": ") != std::string_view::npos || s.find(" #") != std::string_view::npos) return true;
  if (s.substr(0, 3) == "...") return true;
  return ResolvesToOtherType(s);
}

void AppendYamlItem(std::string& out, const Json& item) {
  out += "- ";
  if (IsBlock(item)) {
    EmitNode(out, item, 2, true);
  } else {
    AppendScalar(out, item);
    out += '\n';
  }
}

std::string EmitYaml(const Json& value) {
  std::string out;
  EmitNode(out, value, 0, false);
  return out;
}

}  // namespace skelda::encode
