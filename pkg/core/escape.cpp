// Control-character escaping with a strict UTF-8 decoder (no overlong forms, no surrogates).
#include "core/escape.hpp"

#include <cstdint>
#include <cstdio>

namespace skelda {
namespace {

// The code point at `pos` and the bytes it takes; -1 and one byte for an invalid sequence.
int32_t Decode(std::string_view text, size_t pos, size_t* len) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char c = byte(pos);
  *len = 1;
  if (c < 0x80) return c;
  size_t n;
  int32_t cp;
  int32_t min;
  // 0xc0 and 0xc1 could only start overlong forms, and 0x80 to 0xbf only continue a sequence, so
  // none of them may lead.
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2, cp = c & 0x1f, min = 0x80;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3, cp = c & 0x0f, min = 0x800;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return -1;
  }
  if (pos + n > text.size()) return -1;
  for (size_t i = 1; i < n; ++i) {
    unsigned char k = byte(pos + i);
    if ((k & 0xc0) != 0x80) return -1;
    // Each byte adds six bits: e2 80 a8 goes from 0x2 to 0x80 to 0x2028.
    cp = (cp << 6) | (k & 0x3f);
  }
  // The lead byte alone can't rule these out: e0 80 af decodes to 0x2f, below the minimum of
  // 0x800.
  if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return -1;
  *len = n;
  return cp;
}

bool NeedsEscape(int32_t cp) {
  return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || (cp >= 0x202a && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069) ||
         cp == 0x2028 || cp == 0x2029;
}

}  // namespace

std::string EscapeControl(std::string_view text, bool keep_layout) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    size_t len = 1;
    int32_t cp = Decode(text, pos, &len);
    if (cp >= 0 && !NeedsEscape(cp)) {
      out.append(text.substr(pos, len));
    } else if (cp == '\n') {
      out += keep_layout ? "\n" : "\\n";
    } else if (cp == '\t') {
      out += keep_layout ? "\t" : "\\t";
    } else if (cp == '\r') {
      out += "\\r";
    } else {
      // Large enough: the highest code point that gets here is 0x2069, so the longest escape is
      // six characters plus the terminator.
      char buf[12];
      if (cp < 0)
        std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(text[pos]));
      else if (cp < 0x80)
        std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(cp));
      else
        std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
      out += buf;
    }
    // After an invalid sequence len is still 1, so a cut e6 bc gives two escapes and decoding
    // resumes at the very next byte.
    pos += len;
  }
  return out;
}

}  // namespace skelda
