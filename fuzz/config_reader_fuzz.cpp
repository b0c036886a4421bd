// The configuration reader on any file contents: a refused text leaves what was read before,
// and an accepted one writes back a text that reads again to the same contents.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/config_reader.hpp"

namespace {

using skelda::store::ConfigReader;

constexpr std::string_view kBefore = "current-credential-name: admin@example\ncredentials:\n- name: admin@example\n";

[[noreturn]] void Fail(const char* what, const std::string& a, const std::string& b = {}) {
  std::fprintf(stderr, "config reader: %s\n--- first\n%s\n--- second\n%s\n", what, a.c_str(), b.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ConfigReader reader;
  if (!reader.ReadFromString(kBefore)) Fail("the fixed contents are refused", std::string(kBefore));
  const std::string before = reader.Encode();

  if (!reader.ReadFromString(text)) {
    if (reader.Encode() != before) Fail("a refused text changed the contents", before, reader.Encode());
    return 0;
  }
  const std::string first = reader.Encode();
  ConfigReader again;
  auto st = again.ReadFromString(first);
  if (!st) Fail(("the written text is refused: " + st.error().Text()).c_str(), first);
  const std::string second = again.Encode();
  if (first != second) Fail("the written text reads back different", first, second);
  for (const char* key : {"current-credential-name", "credentials", "contexts"})
    if (reader.GetString(key) != again.GetString(key)) Fail("a key reads back different", first, second);
  return 0;
}
