// Display widths from utf8proc's character width table.
#include "tui/width.hpp"

#include <cstdio>
#include <cstdlib>

#include <utf8proc.h>

#include "core/escape.hpp"

namespace skelda::tui::term {
namespace {

// One decoded step: the code point (or -1 for an invalid byte) and the bytes it took.
struct Step {
  // Signed so that -1 can mark an invalid byte; check for it before converting to char32_t.
  int32_t cp;
  size_t len;
};

// Needs pos < text.size(), since it reads text[pos] unchecked. The length is at least 1, so loops
// that advance by it end.
Step Next(std::string_view text, size_t pos) {
  // Most cell text is ASCII: no decoder needed for it.
  if (auto c = static_cast<unsigned char>(text[pos]); c < 0x80) return {c, 1};
  utf8proc_int32_t cp = -1;
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                            static_cast<utf8proc_ssize_t>(text.size() - pos), &cp);
  // An invalid sequence uses up one byte only, so decoding resumes at the very next byte.
  if (n <= 0) return {-1, 1};
  return {cp, static_cast<size_t>(n)};
}

}  // namespace

int CodePointWidth(char32_t cp) {
  // C0, DEL and C1 are settled here, before the table is asked.
  if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0)) return 0;
  if (cp < 0x7f) return 1;
  int w = utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp));
  return w < 0 ? 0 : w;
}

int DisplayWidth(std::string_view text) {
  int width = 0;
  for (size_t pos = 0; pos < text.size();) {
    Step s = Next(text, pos);
    // An invalid byte is counted here, as -1 cast to char32_t would be looked up as a huge code
    // point.
    width += s.cp < 0 ? 1 : CodePointWidth(static_cast<char32_t>(s.cp));
    pos += s.len;
  }
  return width;
}

std::string Truncate(std::string_view text, int width) {
  if (width <= 0) return {};
  if (DisplayWidth(text) <= width) return std::string(text);
  // Keep what fits in width - 1 columns, then the ellipsis (one column).
  int budget = width - 1;
  int used = 0;
  size_t end = 0;
  for (size_t pos = 0; pos < text.size();) {
    Step s = Next(text, pos);
    int w = s.cp < 0 ? 1 : CodePointWidth(static_cast<char32_t>(s.cp));
    // Stops at the first character that does not fit. With width 6, "漢字漢字" has a budget of 5: two
    // characters use 4, a third would make 6, so the result is 4 + 1 = 5 columns. Zero-width marks
    // after the last kept character still fit and stay with it.
    if (used + w > budget) break;
    used += w;
    pos += s.len;
    end = pos;
  }
  std::string out(text.substr(0, end));
  out += "\u2026";
  return out;
}

std::string PadRight(std::string_view text, int width) {
  std::string out(text);
  int w = DisplayWidth(text);
  // The comparison also keeps a negative difference from turning into a huge size_t.
  if (w < width) out.append(static_cast<size_t>(width - w), ' ');
  return out;
}

std::string Fit(std::string_view text, int width) {
  if (width <= 0) return {};
  return PadRight(Truncate(text, width), width);
}

// The leading :: is needed: the unqualified name would find this function and call itself.
std::string EscapeControl(std::string_view text) { return ::skelda::EscapeControl(text); }

std::string FoldCase(std::string_view text) {
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  // Only text with a non-ASCII byte goes to utf8proc, where folding may change the length:
  // "Straße" becomes "strasse".
  if (!ascii) {
    utf8proc_uint8_t* folded = nullptr;
    auto n =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
                     &folded, static_cast<utf8proc_option_t>(UTF8PROC_CASEFOLD | UTF8PROC_STABLE));
    if (n >= 0) {
      std::string out(reinterpret_cast<const char*>(folded), static_cast<std::size_t>(n));
      // utf8proc allocates the result with malloc, so it is released with free once copied.
      std::free(folded);
      return out;
    }
    std::free(folded);
  }
  std::string out(text);
  // Handles pure ASCII and text utf8proc rejected; bytes from 0x80 up pass through unchanged.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace skelda::tui::term
