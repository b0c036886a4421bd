// Value formatting for tables and payloads: RFC 3339 date-times, ages, sizes, storage sizes.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace skelda::encode {

// 0001-01-01T00:00:00Z, the zero time, in seconds since the Unix epoch.
inline constexpr int64_t kZeroTimeUnixSeconds = -62135596800;

// An instant with the zone offset it was written in.
struct Rfc3339Time {
  int64_t unix_seconds = kZeroTimeUnixSeconds;
  int32_t nanos = 0;           // 0 .. 999999999
  int32_t offset_seconds = 0;  // east of UTC; 0 is written as "Z"
  bool IsZero() const { return unix_seconds == kZeroTimeUnixSeconds && nanos == 0; }
  bool operator==(const Rfc3339Time&) const = default;
};

// Strict RFC 3339 (the models' reader): YYYY-MM-DDTHH:MM:SS, optional fraction of 1 to 9
// digits, "Z" or +hh:mm / -hh:mm.
Result<Rfc3339Time> ParseRfc3339(std::string_view text);

// YYYY-MM-DDTHH:MM:SS.mmm and "Z" or the offset; the fraction is cut (not rounded) to
// milliseconds. The zero time gives 0001-01-01T00:00:00.000Z.
std::string FormatRfc3339Millis(const Rfc3339Time& t);
std::string FormatRfc3339Millis(std::chrono::system_clock::time_point t);
std::string FormatUnixMillis(int64_t unix_millis);

// The age of an RFC 3339 time as "%d minute ago", "%d hour ago" or "%d day ago".
Result<std::string> FormatCreatedTime(
    std::string_view text, std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// "1023B", "1.50KiB", "1.00MiB", "2.00GiB", "1.00TiB".
std::string FormatSize(int64_t size);

// "%.2f MiB" below 1024 MiB, else "%.1f GiB".
std::string BytesToStorageString(int64_t bytes);

// "<digits>MiB|GiB|TiB" to bytes, at most 1024 TiB.
Result<int64_t> StorageStringToBytes(std::string_view text);

}  // namespace skelda::encode
