// Quote: double quotes with Go-style escapes.
#include "core/quote.hpp"

#include <cstdio>

namespace skelda {

// Works byte by byte: bytes with a named escape come first, the remaining control bytes become \x
// and two hex digits, and the rest is copied, so UTF-8 sequences pass through unchanged.
std::string Quote(std::string_view s) {
  std::string out = "\"";
  // The unsigned type matters: as negative signed chars, bytes from 0x80 up would pass the c <
  // 0x20 test and be escaped.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace skelda
