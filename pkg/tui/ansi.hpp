// ANSI drawing: SGR styles, and width-aware cutting of text that holds escape sequences.
#pragma once

#include <string>
#include <string_view>

#include "core/env.hpp"
#include "core/iostreams.hpp"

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

// The one rule for colour and weight sequences (SGR) on standard output: never when NO_COLOR is
// set (any value, the empty one too) or TERM is "dumb"; always when CLICOLOR_FORCE is "1";
// otherwise only when standard output is a terminal. Cursor movement is not colour: views on a
// terminal move the cursor either way.
bool ColorEnabled(const IOStreams& io);
// The colour choice NO_COLOR, TERM=dumb and CLICOLOR_FORCE=1 of `env` make (main sets io.color).
IOStreams::Color ColorFromEnvironment(const Env& env);

// `text` without the SGR sequences that colour or weigh it. Resets and reverse video (the cursor
// of an input, the focused button) stay; every other escape sequence stays as it is.
std::string StripColor(std::string_view text);

// SGR for a foreground colour of the 256-colour palette.
std::string Fg256(int colour);
// `text` wrapped in `sgr` and a reset; the text itself when `sgr` or `text` is empty. Whether the
// sequences reach the output is decided where it is written (ColorEnabled, StripColor).
std::string Paint(std::string_view sgr, std::string_view text);
// "\x1b[<n>A": cursor up n lines (nothing for n <= 0).
std::string CursorUp(int n);

// Terminal columns of `text`, not counting escape sequences.
int VisibleWidth(std::string_view text);
// `text` cut to at most `width` columns, escape sequences kept; a reset is appended when cut.
std::string CutVisible(std::string_view text, int width);

}  // namespace skelda::tui::term
