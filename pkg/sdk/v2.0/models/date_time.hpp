// DateTime: the API's date-time value, printed as RFC 3339 with exactly three fractional digits.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skelda::sdk::models {

// The fields of an RFC 3339 date-time text: the instant and the zone offset it was written in.
struct Rfc3339Fields {
  int64_t unix_seconds = 0;
  int32_t nanos = 0;           // 0 .. 999999999
  int32_t offset_seconds = 0;  // east of UTC
};

// The one RFC 3339 reader. Strict: YYYY-MM-DDTHH:MM:SS, an optional fraction of 1 to 9 digits,
// "Z" or +hh:mm / -hh:mm. Lenient (for what servers send) also takes a blank or "t" as the
// separator, "z", +hhmm, more fraction digits (cut to nanoseconds) and no zone at all (UTC).
std::optional<Rfc3339Fields> ParseRfc3339(std::string_view text, bool lenient = false);

// YYYY-MM-DDTHH:MM:SS.mmm and "Z" (offset 0) or +hh:mm / -hh:mm; the fraction is cut to
// milliseconds, not rounded.
std::string FormatRfc3339Millis(const Rfc3339Fields& t);

class DateTime {
 public:
  using TimePoint = std::chrono::sys_time<std::chrono::microseconds>;

  // The zero time: 0001-01-01T00:00:00Z.
  DateTime() = default;
  // A UTC instant shown in the zone `offset_minutes` east of UTC.
  explicit DateTime(TimePoint utc, int offset_minutes = 0);

  // RFC 3339 ("2024-05-01T12:30:00.123456+02:00"); also accepts a blank or lower-case "t" as the
  // separator, "z", and no zone at all (UTC). The empty text is the zero time. nullopt otherwise.
  static std::optional<DateTime> Parse(std::string_view text);

  // "2024-05-01T12:30:00.123+02:00"; fractional digits are cut, not rounded.
  std::string String() const;

  TimePoint Time() const { return TimePoint(std::chrono::microseconds(micros_)); }
  int OffsetMinutes() const { return offset_minutes_; }
  bool IsZero() const { return micros_ == kZeroMicros; }
  bool operator==(const DateTime&) const = default;

 private:
  // Microseconds of 0001-01-01T00:00:00Z since the Unix epoch.
  static constexpr int64_t kZeroMicros = -62135596800LL * 1000000;
  int64_t micros_ = kZeroMicros;
  int offset_minutes_ = 0;
};

}  // namespace skelda::sdk::models
