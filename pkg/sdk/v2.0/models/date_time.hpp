// DateTime: the API's date-time value, printed as RFC 3339 with exactly three fractional digits.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skelda::sdk::models {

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
