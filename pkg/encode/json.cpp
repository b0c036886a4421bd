// Our JSON writer, for the escaping and number forms the output needs.
#include "encode/json.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>
#include <utf8proc.h>

namespace skelda::encode {
namespace {
// Printable ASCII that JSON output writes as it is.
bool PlainAscii(unsigned char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&'; }

// Shortest text that reads back as the same double: plain digits between 1e-6 and 1e21,
// exponent form outside, as JavaScript and most JSON writers do (3.0 is written 3).
void AppendFloat(std::string& out, double f) {
  if (!std::isfinite(f)) {
    out += "null";
    return;
  }
  char buf[64];
  double a = std::fabs(f);
  bool exp = a != 0 && (a < 1e-6 || a >= 1e21);
  auto r = std::to_chars(buf, buf + sizeof buf, f, exp ? std::chars_format::scientific : std::chars_format::fixed);
  std::string text(buf, r.ptr);
  if (exp) {  // e-07 -> e-7
    auto e = text.find('e');
    if (e != std::string::npos && e + 3 < text.size() && text[e + 1] == '-' && text[e + 2] == '0')
      text.erase(e + 2, 1);
  }
  out += text;
}

}  // namespace

void AppendJsonString(std::string& out, const std::string& s) {
  out += '"';
  for (size_t pos = 0; pos < s.size();) {
    // Runs of plain ASCII (most of any answer) are copied whole.
    size_t run = pos;
    while (run < s.size() && PlainAscii(static_cast<unsigned char>(s[run]))) ++run;
    if (run > pos) {
      out.append(s, pos, run - pos);
      pos = run;
      continue;
    }
    utf8proc_int32_t cp = -1;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + pos),
                              static_cast<utf8proc_ssize_t>(s.size() - pos), &cp);
    if (n <= 0) {  // an invalid byte
      out += "\\ufffd";
      ++pos;
      continue;
    }
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        // Controls (C0 and C1), the HTML-sensitive <>&, and the JavaScript line separators.
        if (cp < 0x20 || cp == '<' || cp == '>' || cp == '&' || (cp >= 0x7f && cp <= 0x9f) ||
            cp == 0x2028 || cp == 0x2029) {
          static constexpr char kHex[] = "0123456789abcdef";
          const auto u = static_cast<unsigned>(cp);
          const char buf[6] = {'\\', 'u', kHex[(u >> 12) & 0xf], kHex[(u >> 8) & 0xf], kHex[(u >> 4) & 0xf], kHex[u & 0xf]};
          out.append(buf, sizeof buf);
        } else {
          out.append(s, pos, static_cast<size_t>(n));
        }
    }
    pos += static_cast<size_t>(n);
  }
  out += '"';
}

void AppendIndent(std::string& out, int level) { out.append(static_cast<size_t>(level) * 2, ' '); }

void AppendJson(std::string& out, const Json& v, int level) {
  switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded: out += "null"; break;
    case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
    case Json::value_t::number_integer: out += std::to_string(v.get<int64_t>()); break;
    case Json::value_t::number_unsigned: out += std::to_string(v.get<uint64_t>()); break;
    case Json::value_t::number_float: AppendFloat(out, v.get<double>()); break;
    case Json::value_t::string: AppendJsonString(out, v.get_ref<const std::string&>()); break;
    case Json::value_t::binary: {
      Json bytes = Json::array();
      for (auto b : v.get_binary()) bytes.push_back(b);
      AppendJson(out, bytes, level);
      break;
    }
    case Json::value_t::array: {
      if (v.empty()) {
        out += "[]";
        break;
      }
      out += "[\n";
      bool first = true;
      for (const auto& item : v) {
        if (!first) out += ",\n";
        first = false;
        AppendIndent(out, level + 1);
        AppendJson(out, item, level + 1);
      }
      out += '\n';
      AppendIndent(out, level);
      out += ']';
      break;
    }
    case Json::value_t::object: {
      if (v.empty()) {
        out += "{}";
        break;
      }
      out += "{\n";
      bool first = true;
      for (const auto& [key, item] : v.items()) {
        if (!first) out += ",\n";
        first = false;
        AppendIndent(out, level + 1);
        AppendJsonString(out, key);
        out += ": ";
        AppendJson(out, item, level + 1);
      }
      out += '\n';
      AppendIndent(out, level);
      out += '}';
      break;
    }
  }
}

std::string EncodeJson(const Json& value) {
  std::string out;
  AppendJson(out, value, 0);
  return out;
}

}  // namespace skelda::encode
