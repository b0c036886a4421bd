// ANSI drawing: SGR styles, and width-aware cutting of text that holds escape sequences.
#pragma once

#include <string>
#include <string_view>

namespace skelda::tui::term {

inline constexpr std::string_view kReset = "\x1b[0m";
inline constexpr std::string_view kBold = "\x1b[1m";
inline constexpr std::string_view kFaint = "\x1b[2m";
inline constexpr std::string_view kReverse = "\x1b[7m";
inline constexpr std::string_view kClearLine = "\x1b[K";    // to the end of the line
inline constexpr std::string_view kClearBelow = "\x1b[J";   // to the end of the screen
inline constexpr std::string_view kCursorHome = "\x1b[H";

// A text style: SGR attributes, blank columns on the left (margin outside the attributes,
// padding inside) and blank lines below.
struct Style {
  std::string sgr;
  int margin_left = 0;
  int padding_left = 0;
  int padding_bottom = 0;
  std::string Render(std::string_view text) const;
};

// False when NO_COLOR is set and not empty: then nothing is drawn with colour or style sequences.
bool ColorEnabled();

// SGR for a foreground colour of the 256-colour palette.
std::string Fg256(int colour);
// `text` wrapped in `sgr` and a reset; the text itself when `sgr` is empty or colour is off.
std::string Paint(std::string_view sgr, std::string_view text);
// "\x1b[<n>A": cursor up n lines (nothing for n <= 0).
std::string CursorUp(int n);

// Terminal columns of `text`, not counting escape sequences.
int VisibleWidth(std::string_view text);
// `text` cut to at most `width` columns, escape sequences kept; a reset is appended when cut.
std::string CutVisible(std::string_view text, int width);

}  // namespace skelda::tui::term
