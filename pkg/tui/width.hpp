// Display width of UTF-8 text in terminal columns, cutting and padding to a width, and the
// escaping that keeps control characters in foreign text from reaching the terminal raw.
#pragma once

#include <string>
#include <string_view>

namespace skelda::tui::term {

// Columns one code point takes: 2 for wide and fullwidth characters, 0 for combining marks and
// other zero-width characters, 1 otherwise. Control characters count as 0 (escape them first).
int CodePointWidth(char32_t cp);

// Columns the text takes; a byte that is not valid UTF-8 counts as one column.
int DisplayWidth(std::string_view text);

// Text that fits in `width` columns. Text wider than that is cut and ends with "…"; a wide
// character that would straddle the edge is dropped, so the result may be one column short.
// A width of 0 or less gives the empty text.
std::string Truncate(std::string_view text, int width);

// Spaces appended until the text is `width` columns wide; wider text is returned unchanged.
std::string PadRight(std::string_view text, int width);

// Truncate, then pad: exactly `width` columns (empty for width <= 0).
std::string Fit(std::string_view text, int width);

// The text case-folded (Unicode full case folding), for matching without regard to case. A text
// that is not valid UTF-8 has only its ASCII letters lowered.
std::string FoldCase(std::string_view text);

// Control characters (C0, DEL, C1), bidirectional overrides and invalid UTF-8 bytes written as
// visible escapes: "\n", "\t", "\r", "\x1b", "\u009b", "\u202e". A backslash stays as it is.
// Printable text, wide characters included, is unchanged.
std::string EscapeControl(std::string_view text);

}  // namespace skelda::tui::term
