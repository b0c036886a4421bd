// The shared style set of the table and selection views: margins, padding, colour, border.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tui/ansi.hpp"
#include "tui/width.hpp"

namespace skelda::tui {

// A box style. Render lays the text out as a block: every line padded to the widest one, then
// padding, colour, border and margin around it. The text must already be free of controls.
struct Style {
  int margin_left = 0;
  int padding_top = 0, padding_right = 0, padding_bottom = 0, padding_left = 0;
  int foreground = -1;  // index into the 256-colour palette; -1 keeps the terminal's colour
  bool bold = false;
  bool faint = false;
  bool border = false;  // thin single line, square corners, on all four sides

  // ANSI sequences that switch this style's colour and weight on, and off again. Where colour is
  // off they are taken out where the view is written (term::StripColor).
  std::string Open() const {
    std::string s;
    if (bold) s += "\x1b[1m";
    if (faint) s += "\x1b[2m";
    if (foreground >= 0) s += "\x1b[38;5;" + std::to_string(foreground) + "m";
    return s;
  }
  std::string Close() const { return Open().empty() ? std::string() : std::string("\x1b[0m"); }

  std::string Render(std::string_view text) const {
    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
      size_t nl = text.find('\n', start);
      lines.push_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
      if (nl == std::string_view::npos) break;
      start = nl + 1;
    }
    int width = 0;
    for (auto l : lines) width = std::max(width, tui::term::DisplayWidth(l));
    const int inner = padding_left + width + padding_right;
    const std::string margin(static_cast<size_t>(margin_left), ' ');
    const std::string open = Open(), close = Close();
    auto rule = [&](std::string_view left, std::string_view right) {
      std::string s = margin + std::string(left);
      for (int i = 0; i < inner; ++i) s += "\u2500";
      return s + std::string(right) + "\n";
    };
    auto framed = [&](const std::string& body) {
      return margin + (border ? "\u2502" : "") + body + (border ? "\u2502" : "") + "\n";
    };
    std::string out;
    if (border) out += rule("\u250c", "\u2510");
    for (int i = 0; i < padding_top; ++i) out += framed(std::string(static_cast<size_t>(inner), ' '));
    for (auto l : lines) {
      std::string body(static_cast<size_t>(padding_left), ' ');
      body += open + tui::term::PadRight(l, width) + close;
      body.append(static_cast<size_t>(padding_right), ' ');
      out += framed(body);
    }
    for (int i = 0; i < padding_bottom; ++i) out += framed(std::string(static_cast<size_t>(inner), ' '));
    if (border) out += rule("\u2514", "\u2518");
    out.pop_back();  // no newline after the last line, like the text given
    return out;
  }
};

// Title line of the selection list.
inline constexpr Style kTitleStyle{.margin_left = 2};
// A list line not under the cursor.
inline constexpr Style kItemStyle{.padding_left = 4};
// The list line under the cursor.
inline constexpr Style kSelectedItemStyle{.padding_left = 2, .foreground = 170};
// Page indicator of the selection list.
inline constexpr Style kPaginationStyle{.padding_left = 4, .faint = true};
// Key help line of the selection list.
inline constexpr Style kHelpStyle{.padding_bottom = 1, .padding_left = 4, .faint = true};
// Frame around every table.
inline constexpr Style kBaseStyle{.padding_right = 1, .padding_left = 1, .border = true};

}  // namespace skelda::tui
