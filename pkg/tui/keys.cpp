// Key decoding: control bytes, CSI/SS3 escape sequences and UTF-8 runes.
#include "tui/keys.hpp"

#include <optional>

namespace skelda::tui::term {

// Turns raw terminal bytes into keys and gives keys the names that fields compare against.
// ParseKeys calls ParseOne on what is left of the input until it is used up or ends inside a
// sequence, and FromCsi maps the escape sequences. With flush off an unfinished tail stays
// unconsumed, so the caller can put it before the next bytes; with flush on it becomes an esc or
// unknown key. Malformed input also yields unknown keys, so parsing goes on after it.
std::string Key::Name() const {
  std::string base;
  switch (type) {
    case KeyType::kRune: base = text == " " ? "space" : text; break;
    case KeyType::kEnter: base = "enter"; break;
    case KeyType::kTab: base = "tab"; break;
    case KeyType::kShiftTab: base = "shift+tab"; break;
    case KeyType::kBackspace: base = "backspace"; break;
    case KeyType::kDelete: base = "delete"; break;
    case KeyType::kUp: base = "up"; break;
    case KeyType::kDown: base = "down"; break;
    case KeyType::kLeft: base = "left"; break;
    case KeyType::kRight: base = "right"; break;
    case KeyType::kHome: base = "home"; break;
    case KeyType::kEnd: base = "end"; break;
    case KeyType::kPgUp: base = "pgup"; break;
    case KeyType::kPgDown: base = "pgdown"; break;
    case KeyType::kEsc: base = "esc"; break;
    case KeyType::kCtrl: base = "ctrl+" + text; break;
    case KeyType::kUnknown: base = "unknown"; break;
  }
  return alt ? "alt+" + base : base;
}

namespace {

Key Simple(KeyType t) { return Key{t, {}, false}; }

// Length of the UTF-8 sequence a lead byte starts, 0 when it cannot start one.
std::size_t Utf8Length(unsigned char c) {
  // 0xC0 and 0xC1 could only start overlong forms, and lead bytes above 0xF4 would go past
  // U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// Parameters are read only for '~'. With other final bytes they are ignored, so "1;5A" is a plain
// up.
Key FromCsi(std::string_view params, char final_byte) {
  switch (final_byte) {
    case 'A': return Simple(KeyType::kUp);
    case 'B': return Simple(KeyType::kDown);
    case 'C': return Simple(KeyType::kRight);
    case 'D': return Simple(KeyType::kLeft);
    case 'H': return Simple(KeyType::kHome);
    case 'F': return Simple(KeyType::kEnd);
    case 'Z': return Simple(KeyType::kShiftTab);
    case '~': {
      // "3;5" stops at the ';' with n = 3, which is delete. Empty parameters leave 0, which is
      // unknown.
      int n = 0;
      for (char c : params) {
        if (c < '0' || c > '9') break;  // modifiers after ';' are ignored
        n = n * 10 + (c - '0');
        if (n > 1000) return Simple(KeyType::kUnknown);  // no key has such a number, and no overflow
      }
      switch (n) {
        case 1: case 7: return Simple(KeyType::kHome);
        case 4: case 8: return Simple(KeyType::kEnd);
        case 3: return Simple(KeyType::kDelete);
        case 5: return Simple(KeyType::kPgUp);
        case 6: return Simple(KeyType::kPgDown);
        default: return Simple(KeyType::kUnknown);
      }
    }
    default: return Simple(KeyType::kUnknown);
  }
}

// One key from the start of `b` (not empty). Returns the key and its length, or nullopt when the
// bytes end inside a sequence.
struct One {
  Key key;
  // Bytes used, at least 1 in every return of ParseOne, so the loop in ParseKeys moves forward.
  std::size_t len;
};

std::optional<One> ParseOne(std::string_view b, bool flush) {
  const auto c = static_cast<unsigned char>(b[0]);
  if (c == 0x1B) {
    // A lone ESC may be the esc key or a sequence cut between two reads; only flush settles it.
    if (b.size() == 1) {
      if (!flush) return std::nullopt;
      return One{Simple(KeyType::kEsc), 1};
    }
    const char next = b[1];
    if (next == '[') {
      std::size_t i = 2;
      while (i < b.size() && static_cast<unsigned char>(b[i]) >= 0x20 &&
             static_cast<unsigned char>(b[i]) <= 0x3F)
        ++i;
      if (i == b.size()) {
        if (!flush) return std::nullopt;
        return One{Simple(KeyType::kUnknown), i};
      }
      const auto f = static_cast<unsigned char>(b[i]);
      // The offending byte is not counted, so it is parsed next as a key of its own: "\x1b[3\r"
      // gives unknown, then enter.
      if (f < 0x40 || f > 0x7E) return One{Simple(KeyType::kUnknown), i};  // malformed: drop it
      return One{FromCsi(b.substr(2, i - 2), static_cast<char>(f)), i + 1};
    }
    if (next == 'O') {
      if (b.size() == 2) {
        if (!flush) return std::nullopt;
        return One{Simple(KeyType::kUnknown), 2};
      }
      return One{FromCsi({}, b[2]), 3};
    }
    // Only the first ESC is taken, so "\x1b\x1b[A" gives esc and then up. This also keeps the call
    // below from nesting more than one level.
    if (next == 0x1B) return One{Simple(KeyType::kEsc), 1};
    // ESC followed by a key: that key with alt.
    auto rest = ParseOne(b.substr(1), flush);
    if (!rest) return std::nullopt;
    rest->key.alt = true;
    return One{rest->key, rest->len + 1};
  }
  // Enter, tab and backspace must be tested before the ctrl range, which contains 0x0D, 0x09 and
  // 0x08 and would name them ctrl+m, ctrl+i and ctrl+h. 0x0A is left to it as ctrl+j.
  if (c == 0x0D) return One{Simple(KeyType::kEnter), 1};
  if (c == 0x09) return One{Simple(KeyType::kTab), 1};
  if (c == 0x7F || c == 0x08) return One{Simple(KeyType::kBackspace), 1};
  // 0x17 is 23, and 'a' + 22 is 'w', so the key is ctrl+w.
  if (c >= 0x01 && c <= 0x1A) return One{Key{KeyType::kCtrl, std::string(1, static_cast<char>('a' + c - 1)), false}, 1};
  if (c < 0x20) return One{Simple(KeyType::kUnknown), 1};
  if (c < 0x80) return One{Key{KeyType::kRune, std::string(1, static_cast<char>(c)), false}, 1};
  const std::size_t n = Utf8Length(c);
  if (n == 0) return One{Simple(KeyType::kUnknown), 1};
  for (std::size_t i = 1; i < n; ++i) {
    if (i >= b.size()) {
      if (!flush) return std::nullopt;
      return One{Simple(KeyType::kUnknown), b.size()};
    }
    // The length stops before the bad byte, so 0xC3 followed by "a" gives unknown and still types
    // the "a".
    if ((static_cast<unsigned char>(b[i]) & 0xC0) != 0x80) return One{Simple(KeyType::kUnknown), i};
  }
  // Overlong and surrogate forms of the 3- and 4-byte sequences.
  const auto c1 = static_cast<unsigned char>(b[1]);
  // The loop has shown that b[1] exists and is a continuation byte. All n bytes are dropped as one
  // unknown key.
  if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) ||
      (c == 0xF4 && c1 >= 0x90))
    return One{Simple(KeyType::kUnknown), n};
  return One{Key{KeyType::kRune, std::string(b.substr(0, n)), false}, n};
}

}  // namespace

ParsedKeys ParseKeys(std::string_view bytes, bool flush) {
  ParsedKeys out;
  while (out.consumed < bytes.size()) {
    auto one = ParseOne(bytes.substr(out.consumed), flush);
    // For "a\x1b" without flush this stops with one key and consumed = 1; with flush it gives "a"
    // and esc, and consumed is 2.
    if (!one) break;
    out.keys.push_back(std::move(one->key));
    out.consumed += one->len;
  }
  return out;
}

}  // namespace skelda::tui::term
