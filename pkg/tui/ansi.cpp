// ANSI drawing helpers.
#include "tui/ansi.hpp"

#include <utf8proc.h>

#include <cstdlib>

#include "tui/width.hpp"

namespace skelda::tui::term {

namespace {

// Length of the escape sequence at the start of `s` (which starts with ESC).
std::size_t EscapeLength(std::string_view s) {
  // A lone ESC at the end of the text counts as a sequence of one byte, so callers still move
  // forward.
  if (s.size() < 2) return s.size();
  if (s[1] == '[') {
    // A CSI sequence runs from ESC [ to its first byte in 0x40..0x7E, that byte included:
    // "\x1b[1m" is 4 bytes long. When no such byte comes, everything left belongs to the sequence.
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

bool ColorEnabled(const IOStreams& io) {
  if (io.color == IOStreams::Color::kNever) return false;
  if (io.color == IOStreams::Color::kAlways) return true;
  return io.out_terminal;
}

IOStreams::Color ColorFromEnvironment(const Env& env) {
  if (env.Get("NO_COLOR") != nullptr) return IOStreams::Color::kNever;
  if (const char* t = env.Get("TERM"); t != nullptr && std::string_view(t) == "dumb") return IOStreams::Color::kNever;
  if (const char* force = env.Get("CLICOLOR_FORCE"); force != nullptr && std::string_view(force) == "1")
    return IOStreams::Color::kAlways;
  return IOStreams::Color::kAuto;
}

std::string StripColor(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '\x1b') {
      auto next = text.find('\x1b', i);
      if (next == std::string_view::npos) next = text.size();
      out.append(text.substr(i, next - i));
      i = next;
      continue;
    }
    const std::size_t len = EscapeLength(text.substr(i));
    const std::string_view seq = text.substr(i, len);
    i += len;
    // The shortest SGR sequence is "\x1b[m", hence the three bytes, which also keep the
    // subtraction below from wrapping. Unfinished sequences and cursor moves are copied unchanged
    // here.
    if (seq.size() < 3 || seq[1] != '[' || seq.back() != 'm') {
      out.append(seq);
      continue;
    }
    // Keep only the parameters that are not colour or weight: 0 (reset), 7 and 27 (reverse).
    std::string_view params = seq.substr(2, seq.size() - 3);
    if (params.empty()) {  // "ESC[m" resets
      out.append(seq);
      continue;
    }
    // Takes the next parameter off the front of params. After the last one params is empty, which
    // ends the loop below, and further calls just return an empty view.
    auto next_param = [&params] {
      auto semi = params.find(';');
      std::string_view p = params.substr(0, semi);
      params = semi == std::string_view::npos ? std::string_view() : params.substr(semi + 1);
      return p;
    };
    std::string kept;
    while (!params.empty()) {
      std::string_view p = next_param();
      if (p == "38" || p == "48" || p == "58") {  // extended colour: 5;n or 2;r;g;b follow
        std::string_view mode = next_param();
        // The colour's own numbers must go with it, or they would be read as attributes: in
        // "38;5;7" the 7 would pass for reverse video. "38;2;1;2;3;1" loses five parameters here,
        // then the final 1 as weight.
        for (int n = mode == "2" ? 3 : mode == "5" ? 1 : 0; n > 0; --n) next_param();
        continue;
      }
      if (p == "0" || p.empty() || p == "7" || p == "27") {
        if (!kept.empty()) kept += ';';
        kept += p.empty() ? std::string_view("0") : p;
      }
    }
    // A sequence with nothing kept is dropped whole, because an empty "\x1b[m" would act as a
    // reset. "\x1b[1;7;32m" becomes "\x1b[7m".
    if (!kept.empty()) out.append("\x1b[").append(kept).append("m");
  }
  return out;
}

std::string Fg256(int colour) { return "\x1b[38;5;" + std::to_string(colour) + "m"; }

std::string Paint(std::string_view sgr, std::string_view text) {
  if (sgr.empty() || text.empty()) return std::string(text);
  std::string out;
  out.reserve(sgr.size() + text.size() + kReset.size());
  out.append(sgr).append(text).append(kReset);
  return out;
}

std::string Style::Render(std::string_view text) const {
  // Neither column count may be negative, as the cast to an unsigned size would ask for a huge
  // string.
  std::string out(static_cast<std::size_t>(margin_left), ' ');
  std::string body(static_cast<std::size_t>(padding_left), ' ');
  body.append(text);
  out.append(Paint(sgr, body));
  for (int i = 0; i < padding_bottom; ++i) out.push_back('\n');
  return out;
}

// Zero needs the empty result because terminals take "\x1b[0A" as one line up.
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
    // Tested before the append, so a two-column character that would straddle the limit is left
    // out: at width 5 with 4 columns used, the result stays 4 wide. Text that fits exactly gets no
    // added reset.
    if (w + cols > width) {
      out.append(kReset);  // a style left open stops at the cut
      return out;
    }
    out.append(text.substr(i, len));
    w += cols;
    i += len;
  }
  return out;
}

}  // namespace skelda::tui::term
