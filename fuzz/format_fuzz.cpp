// The storage-size and date-time parsers, and the formatters of what they read. The first byte
// picks the parser; the rest is its text (or, for the formatters, a 64-bit number).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "sdk/v2.0/models/date_time.hpp"
#include "encode/format.hpp"

namespace {

namespace models = skelda::sdk::models;
namespace encode = skelda::encode;

// Feeds arbitrary bytes to the size and time parsers and formatters, and aborts through Fail when
// a result breaks a rule, which is how the fuzzer learns of it. Sizes are compared with an
// independent calculation, while times are parsed, formatted and parsed again. Text a time parser
// refuses is no failure; the size parser must refuse exactly what the calculation does. Each input
// starts from nothing, as no state is kept between calls.
[[noreturn]] void Fail(const char* what, std::string_view text, std::string_view detail = {}) {
  // The views need not end in a NUL, so the lengths are passed along with the pointers.
  std::fprintf(stderr, "format: %s: \"%.*s\" %.*s\n", what, static_cast<int>(text.size()), text.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

void Storage(std::string_view text) {
  auto bytes = encode::StorageStringToBytes(text);
  // What it must give, worked out with a wider integer.
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  std::string_view unit = text.substr(digits);
  int shift = unit == "MiB" ? 20 : unit == "GiB" ? 30 : unit == "TiB" ? 40 : 0;
  unsigned __int128 value = 0;
  bool huge = false;
  for (size_t i = 0; i < digits; ++i) {
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > (static_cast<unsigned __int128>(1) << 60)) huge = true, value = static_cast<unsigned __int128>(1) << 60;
  }
  bool valid = digits > 0 && shift > 0 && !huge && (value << shift) <= (static_cast<unsigned __int128>(1) << 50);
  if (valid != static_cast<bool>(bytes)) Fail(valid ? "a valid size is refused" : "an invalid size is accepted", text);
  if (bytes && static_cast<unsigned __int128>(*bytes) != (value << shift)) Fail("the wrong number of bytes", text);
  if (bytes) {
    std::string shown = encode::BytesToStorageString(*bytes);
    if (shown.find("iB") == std::string::npos) Fail("a size shown without its unit", text, shown);
  }
}

// Copies at most eight bytes in the host's byte order; a shorter text leaves the other bytes zero,
// and an empty one gives 0.
int64_t NumberOf(std::string_view text) {
  int64_t n = 0;
  std::memcpy(&n, text.data(), std::min(text.size(), sizeof n));
  return n;
}

void Rfc3339(std::string_view text) {
  auto t = encode::ParseRfc3339(text);
  if (!t) return;
  std::string shown = encode::FormatRfc3339Millis(*t);
  auto again = encode::ParseRfc3339(shown);
  if (!again) Fail("the formatted time does not parse", text, shown);
  if (again->unix_seconds != t->unix_seconds || again->offset_seconds != t->offset_seconds ||
      again->nanos != t->nanos / 1000000 * 1000000)
    Fail("the formatted time is another instant", text, shown);
  if (encode::FormatRfc3339Millis(*again) != shown) Fail("formatting is not stable", text, shown);
  // The age is worked out against a fixed now: it must not overflow for any year.
  (void)encode::FormatCreatedTime(text, std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
}

void DateTime(std::string_view text) {
  auto d = models::DateTime::Parse(text);
  if (!d) return;
  std::string shown = d->String();
  auto again = models::DateTime::Parse(shown);
  if (!again) Fail("the shown date-time does not parse", text, shown);
  // Compared with the first output, not with the input, which may be written in another accepted
  // form.
  if (again->String() != shown) Fail("the shown date-time changes on reading", text, shown);
  if (again->OffsetMinutes() != d->OffsetMinutes()) Fail("the zone is lost", text, shown);
  auto strict = models::ParseRfc3339(shown, false);
  if (!strict) Fail("the shown date-time is not strict RFC 3339", text, shown);
}

void Numbers(std::string_view text) {
  int64_t n = NumberOf(text);
  std::string s = encode::FormatSize(n) + encode::BytesToStorageString(n) + encode::FormatUnixMillis(n);
  if (s.empty()) Fail("nothing formatted", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  // A first byte of 5 leaves 1 and picks Rfc3339. The size check above keeps `size - 1` from
  // wrapping around.
  switch (data[0] % 4) {
    case 0: Storage(text); break;
    case 1: Rfc3339(text); break;
    case 2: DateTime(text); break;
    default: Numbers(text); break;
  }
  return 0;
}
