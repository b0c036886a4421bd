// Small text helpers shared by every library: ASCII case, trimming, hex digits, percent coding,
// Base64 and durations.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace skelda::core {

// A-Z made a-z; every other byte (UTF-8 included) kept.
std::string AsciiLower(std::string_view text);

// White space as Unicode defines it (\t to \r, space, U+0085, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000) removed at both ends.
std::string_view TrimSpace(std::string_view text);
// The C locale's white space: space, \t, \n, \v, \f and \r.
inline constexpr std::string_view kAsciiSpace = " \t\n\v\f\r";
// The bytes of `chars` removed at both ends.
std::string_view TrimChars(std::string_view text, std::string_view chars);

// The value of a hex digit (either case), -1 for anything else.
int HexValue(char c);
// The digit of the low four bits of `v`.
inline char HexDigit(unsigned v, bool upper = true) {
  return (upper ? "0123456789ABCDEF" : "0123456789abcdef")[v & 15];
}

// Bytes for which `keep` is false written as %XX (upper-case digits).
std::string PercentEncode(std::string_view text, bool (*keep)(unsigned char c));
// Every well-formed %XX decoded; a '%' not followed by two hex digits is kept as it is.
std::string PercentDecodeLenient(std::string_view text);

// Standard Base64 with = fill.
std::string Base64Encode(std::string_view data);
// Strict decoding: the standard alphabet, whole quanta, = fill only at the end; line breaks
// (\r, \n) are skipped. The error reads "illegal base64 data at input byte N".
Result<std::string> Base64Decode(std::string_view text);
// Lenient decoding: trailing = removed, the rest decoded 6 bits at a time with leftover bits
// dropped; nothing when a character is outside the alphabet.
std::optional<std::string> Base64DecodeLenient(std::string_view text);

// "90" (seconds), "90s", "1500ms", "10m", "1h" read as a positive duration; nothing otherwise.
std::optional<std::chrono::milliseconds> ParseDuration(std::string_view text);

}  // namespace skelda::core
