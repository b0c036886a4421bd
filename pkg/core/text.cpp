// Text helpers: case, trimming, hex, percent coding, Base64 and durations.
#include "core/text.hpp"

#include <cstdint>
#include <string>

namespace skelda::core {
namespace {

// Converts text byte by byte and keeps no state between calls. Trimming recognizes multi-byte
// UTF-8 spaces through SpaceAt, which SpaceBefore reuses to look backwards. The decoders look
// characters up with HexValue and Base64Value, where -1 marks one outside the set. Both trim
// functions return views into the caller's text, which must outlive them, while the coders build
// new strings.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Byte length of a white-space code point starting at s[pos], else 0.
size_t SpaceAt(std::string_view s, size_t pos) {
  unsigned char c = static_cast<unsigned char>(s[pos]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  // Reads as 0 past the end, which matches no continuation byte, so a sequence cut off by the end
  // of the text is not a space.
  auto at = [&](size_t i) { return pos + i < s.size() ? static_cast<unsigned char>(s[pos + i]) : 0u; };
  if (c == 0xC2 && (at(1) == 0x85 || at(1) == 0xA0)) return 2;
  if (c == 0xE1 && at(1) == 0x9A && at(2) == 0x80) return 3;
  if (c == 0xE2 && at(1) == 0x80 && ((at(2) >= 0x80 && at(2) <= 0x8A) || at(2) == 0xA8 || at(2) == 0xA9 || at(2) == 0xAF))
    return 3;
  if (c == 0xE2 && at(1) == 0x81 && at(2) == 0x9F) return 3;
  if (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80) return 3;
  return 0;
}

// Byte length of a white-space code point ending at s[end - 1], else 0.
size_t SpaceBefore(std::string_view s, size_t end) {
  // The match must end exactly at end. For E3 80 80 the tries of one and two bytes start on 80,
  // which begins no space, and the third try returns 3.
  for (size_t len = 1; len <= 3 && len <= end; ++len)
    if (SpaceAt(s, end - len) == len) return len;
  return 0;
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view TrimSpace(std::string_view text) {
  size_t start = 0, end = text.size();
  while (start < end) {
    size_t n = SpaceAt(text, start);
    if (n == 0) break;
    start += n;
  }
  while (end > start) {
    size_t n = SpaceBefore(text.substr(0, end), end);
    if (n == 0) break;
    end -= n;
  }
  return text.substr(start, end - start);
}

std::string_view TrimChars(std::string_view text, std::string_view chars) {
  const size_t first = text.find_first_not_of(chars);
  if (first == std::string_view::npos) return {};
  // Some byte outside chars was found above, so find_last_not_of cannot return npos here.
  return text.substr(first, text.find_last_not_of(chars) - first + 1);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentEncode(std::string_view text, bool (*keep)(unsigned char c)) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (keep(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += HexDigit(c >> 4);
      // HexDigit masks to the low four bits, so c is passed whole: 0x2F gives 2 from the line
      // above and F here.
      out += HexDigit(c);
    }
  }
  return out;
}

std::string PercentDecodeLenient(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text; a % with fewer than two characters after it is copied
    // as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        // With the loop's own ++i this steps over all three characters. Decoded output is not
        // scanned again, so %252F becomes %2F and not a slash.
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string Base64Encode(std::string_view data) {
  std::string out;
  // Rounds up to whole groups of three: 4 bytes give 6 / 3 * 4 = 8 characters.
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    unsigned v = (Bytes(data)[i] << 16) | (Bytes(data)[i + 1] << 8) | Bytes(data)[i + 2];
    out += kBase64Alphabet[(v >> 18) & 63];
    out += kBase64Alphabet[(v >> 12) & 63];
    out += kBase64Alphabet[(v >> 6) & 63];
    out += kBase64Alphabet[v & 63];
  }
  if (size_t rest = data.size() - i; rest > 0) {
    // One leftover byte makes two characters and two fills, two bytes make three and one. The byte
    // f (0x66) splits into 25 and 32, which gives Zg==.
    unsigned v = Bytes(data)[i] << 16;
    if (rest == 2) v |= Bytes(data)[i + 1] << 8;
    out += kBase64Alphabet[(v >> 18) & 63];
    out += kBase64Alphabet[(v >> 12) & 63];
    out += rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

Result<std::string> Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') clean += c;
  // Positions count the text after line breaks are removed, because q and j index clean and not
  // the caller's text.
  auto illegal = [](size_t at) { return Error("illegal base64 data at input byte " + std::to_string(at)); };
  std::string out;
  out.reserve(clean.size() / 4 * 3);
  for (size_t q = 0; q < clean.size(); q += 4) {
    int vals[4];
    int have = 0;  // characters of this quantum before any fill
    for (size_t j = 0; j < 4; ++j) {
      size_t at = q + j;
      // An incomplete last group fails here, with the position just past the end: Zm9 reports 3.
      if (at >= clean.size()) return illegal(at);
      char c = clean[at];
      if (c == '=') {
        // Fill only at the end, in the third and fourth places ("x==" or "xx=").
        if (j < 2 || at + (j == 2 ? 2 : 1) != clean.size() || (j == 2 && clean[at + 1] != '=')) return illegal(at);
        // Leaves have at 2 or 3, which decides below whether one or two bytes are written.
        break;
      }
      vals[j] = Base64Value(c);
      if (vals[j] < 0) return illegal(at);
      ++have;
    }
    unsigned v = 0;
    // Filled places count as 0, so the bytes sit at the same shifts in every group: Zg== gives
    // 0x660000, of which the top byte is written.
    for (int j = 0; j < 4; ++j) v = (v << 6) | static_cast<unsigned>(j < have ? vals[j] : 0);
    out += static_cast<char>((v >> 16) & 0xff);
    if (have > 2) out += static_cast<char>((v >> 8) & 0xff);
    if (have > 3) out += static_cast<char>(v & 0xff);
  }
  return out;
}

std::optional<std::string> Base64DecodeLenient(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    int v = Base64Value(c);
    if (v < 0) return std::nullopt;
    // Used bits are not cleared. They drop off the top of the unsigned value or are masked by 0xFF
    // below, and at most 12 bits are pending at a time.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

std::optional<std::chrono::milliseconds> ParseDuration(std::string_view text) {
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  // Nine digits at most keep stoll from throwing and the product in range: 999999999h is about
  // 3.6e15 milliseconds, which fits a long long.
  if (digits == 0 || digits > 9) return std::nullopt;
  long long n = std::stoll(std::string(text.substr(0, digits)));
  std::string_view unit = text.substr(digits);
  // The whole remainder must be a known unit, otherwise the scale is 0 and the result is nullopt.
  // In 1m30s the remainder is m30s, so combined forms are refused.
  long long scale = unit.empty() || unit == "s" ? 1000
                    : unit == "ms"              ? 1
                    : unit == "m"               ? 60000
                    : unit == "h"               ? 3600000
                                                : 0;
  if (scale == 0 || n <= 0) return std::nullopt;
  return std::chrono::milliseconds(n * scale);
}

}  // namespace skelda::core
