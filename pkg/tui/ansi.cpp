// ANSI drawing helpers.
#include "tui/ansi.hpp"

#include <utf8proc.h>

#include <cstdlib>

#include "tui/width.hpp"

namespace skelda::tui::term {

namespace {

// Length of the escape sequence at the start of `s` (which starts with ESC).
std::size_t EscapeLength(std::string_view s) {
  if (s.size() < 2) return s.size();
  if (s[1] == '[') {
    std::size_t i = 2;
    while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7E)) ++i;
    return i < s.size() ? i + 1 : s.size();
  }
  return 2;
}

// One code point at the start of `s`: its byte length and its columns.
std::pair<std::size_t, int> NextRune(std::string_view s) {
  utf8proc_int32_t cp = 0;
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                            static_cast<utf8proc_ssize_t>(s.size()), &cp);
  if (n <= 0) return {1, 1};  // an invalid byte is drawn as one replacement column
  return {static_cast<std::size_t>(n), CodePointWidth(static_cast<char32_t>(cp))};
}

}  // namespace

bool ColorEnabled() {
  const char* no_color = std::getenv("NO_COLOR");
  return no_color == nullptr || *no_color == '\0';
}

std::string Fg256(int colour) { return "\x1b[38;5;" + std::to_string(colour) + "m"; }

std::string Paint(std::string_view sgr, std::string_view text) {
  if (sgr.empty() || text.empty() || !ColorEnabled()) return std::string(text);
  std::string out;
  out.reserve(sgr.size() + text.size() + kReset.size());
  out.append(sgr).append(text).append(kReset);
  return out;
}

std::string Style::Render(std::string_view text) const {
  std::string out(static_cast<std::size_t>(margin_left), ' ');
  std::string body(static_cast<std::size_t>(padding_left), ' ');
  body.append(text);
  out.append(Paint(sgr, body));
  for (int i = 0; i < padding_bottom; ++i) out.push_back('\n');
  return out;
}

std::string CursorUp(int n) { return n > 0 ? "\x1b[" + std::to_string(n) + "A" : std::string(); }

int VisibleWidth(std::string_view text) {
  int w = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\x1b') {
      i += EscapeLength(text.substr(i));
      continue;
    }
    auto [len, cols] = NextRune(text.substr(i));
    i += len;
    w += cols;
  }
  return w;
}

std::string CutVisible(std::string_view text, int width) {
  std::string out;
  int w = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\x1b') {
      std::size_t len = EscapeLength(text.substr(i));
      out.append(text.substr(i, len));
      i += len;
      continue;
    }
    auto [len, cols] = NextRune(text.substr(i));
    if (w + cols > width) {
      if (ColorEnabled()) out.append(kReset);
      return out;
    }
    out.append(text.substr(i, len));
    w += cols;
    i += len;
  }
  return out;
}

}  // namespace skelda::tui::term
