// The terminal key decoder: bytes as a terminal sends them, in pieces of any size. Decoding
// in pieces (carrying the unconsumed tail over) must give the keys of decoding all at once, a
// flush consumes everything, and a rune is one whole UTF-8 character.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tui/keys.hpp"

namespace {

using skelda::tui::term::Key;
using skelda::tui::term::KeyType;
using skelda::tui::term::ParseKeys;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "keys: %s\n", what);
  std::abort();
}

bool OneCharacter(std::string_view s) {
  if (s.empty()) return false;
  auto c = static_cast<unsigned char>(s[0]);
  size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || n != s.size()) return false;
  if (n == 1) return c >= 0x20 && c != 0x7F;
  uint32_t cp = c & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  return cp >= kMin[n] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

void CheckKeys(const std::vector<Key>& keys) {
  for (const Key& k : keys) {
    if (k.type == KeyType::kRune && !OneCharacter(k.text)) Fail("a rune that is not one character");
    if (k.type == KeyType::kCtrl && (k.text.size() != 1 || k.text[0] < 'a' || k.text[0] > 'z'))
      Fail("a ctrl key without its letter");
    if (k.Name().empty()) Fail("a key without a name");
  }
}

}  // namespace

// Input: one byte of piece sizes per 8 input bytes would be clumsy; the first byte instead seeds
// the piece length (1..16), the rest is the terminal's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t piece = (data[0] & 15) + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  auto whole = ParseKeys(bytes, true);
  if (whole.consumed != bytes.size()) Fail("a flush left bytes unconsumed");
  CheckKeys(whole.keys);

  auto open = ParseKeys(bytes, false);
  if (open.consumed > bytes.size()) Fail("consumed more than given");

  std::vector<Key> keys;
  std::string pending;
  for (size_t pos = 0; pos < bytes.size(); pos += piece) {
    pending += bytes.substr(pos, piece);
    auto part = ParseKeys(pending, false);
    if (part.consumed > pending.size()) Fail("consumed more than given");
    keys.insert(keys.end(), part.keys.begin(), part.keys.end());
    pending.erase(0, part.consumed);
  }
  auto tail = ParseKeys(pending, true);
  keys.insert(keys.end(), tail.keys.begin(), tail.keys.end());
  if (keys != whole.keys) Fail("decoding in pieces gives other keys than decoding at once");
  return 0;
}
