// Key presses decoded from the bytes a terminal sends in raw mode.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace skelda::tui::term {

enum class KeyType {
  kRune,  // printable text, one code point (`text` holds its UTF-8 bytes)
  kEnter,
  kTab,
  kShiftTab,
  kBackspace,
  kDelete,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDown,
  kEsc,
  kCtrl,     // ctrl+<letter> other than the ones with their own type (`text` holds the letter)
  kUnknown,  // a sequence we do not handle, consumed whole
};

struct Key {
  KeyType type = KeyType::kUnknown;
  std::string text;  // the rune for kRune, the letter for kCtrl
  bool alt = false;  // sent with ESC in front (alt+<rune>)

  // The binding name: "enter", "up", "pgdown", "ctrl+c", "shift+tab", "alt+x", or the rune itself.
  std::string Name() const;
  bool IsRune() const { return type == KeyType::kRune && !alt; }
  bool operator==(const Key&) const = default;
};

struct ParsedKeys {
  std::vector<Key> keys;
  std::size_t consumed = 0;  // bytes used; the rest starts an incomplete sequence
};

// Decodes as many whole keys as `bytes` holds. An incomplete escape sequence or UTF-8 character
// at the end is left unconsumed, unless `flush` is set (no more bytes came in time): then a lone
// ESC is the esc key and any other incomplete tail becomes kUnknown.
ParsedKeys ParseKeys(std::string_view bytes, bool flush);

}  // namespace skelda::tui::term
