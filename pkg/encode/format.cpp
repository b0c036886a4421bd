// Date-time, age and size formatting, and storage-size parsing.
#include "encode/format.hpp"

#include <cstdio>
#include <limits>

#include "sdk/v2.0/models/date_time.hpp"

namespace skelda::encode {
namespace {

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

Error TimeError(std::string_view text) {
  return Error("parsing time \"" + std::string(text) + "\": not an RFC 3339 date-time");
}

}  // namespace

Result<Rfc3339Time> ParseRfc3339(std::string_view s) {
  auto fields = sdk::models::ParseRfc3339(s);
  if (!fields) return TimeError(s);
  Rfc3339Time t;
  t.unix_seconds = fields->unix_seconds;
  t.nanos = fields->nanos;
  t.offset_seconds = fields->offset_seconds;
  return t;
}

std::string FormatRfc3339Millis(const Rfc3339Time& t) {
  return sdk::models::FormatRfc3339Millis({t.unix_seconds, t.nanos, t.offset_seconds});
}

std::string FormatRfc3339Millis(std::chrono::system_clock::time_point tp) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(tp.time_since_epoch()).count();
  Rfc3339Time t;
  t.unix_seconds = FloorDiv(ns, 1000000000);
  t.nanos = static_cast<int32_t>(ns - t.unix_seconds * 1000000000);
  return FormatRfc3339Millis(t);
}

std::string FormatUnixMillis(int64_t unix_millis) {
  Rfc3339Time t;
  t.unix_seconds = FloorDiv(unix_millis, 1000);
  int64_t millis = unix_millis % 1000;  // not unix_millis - seconds * 1000: that overflows near the limits
  if (millis < 0) millis += 1000;
  t.nanos = static_cast<int32_t>(millis * 1000000);
  return FormatRfc3339Millis(t);
}

Result<std::string> FormatCreatedTime(std::string_view text, std::chrono::system_clock::time_point now) {
  auto parsed = ParseRfc3339(text);
  if (!parsed) return parsed.error();
  auto now_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  int64_t now_s = FloorDiv(now_ns, 1000000000);
  int64_t now_frac = now_ns - now_s * 1000000000;
  // Elapsed nanoseconds, saturated to the signed 64-bit range like a duration.
  __int128 elapsed = static_cast<__int128>(now_s - parsed->unix_seconds) * 1000000000 + (now_frac - parsed->nanos);
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t ns = elapsed > kMax ? kMax : elapsed < kMin ? kMin : static_cast<int64_t>(elapsed);

  constexpr int64_t kMinute = 60LL * 1000000000;
  constexpr int64_t kHour = 60 * kMinute;
  int64_t minutes = ns / kMinute;  // truncates toward zero
  char buf[64];
  if (minutes < 60) {
    std::snprintf(buf, sizeof buf, "%lld minute ago", static_cast<long long>(minutes));
  } else if (ns / kHour < 24) {
    std::snprintf(buf, sizeof buf, "%lld hour ago", static_cast<long long>(ns / kHour));
  } else {
    std::snprintf(buf, sizeof buf, "%lld day ago", static_cast<long long>(ns / (24 * kHour)));
  }
  return std::string(buf);
}

std::string FormatSize(int64_t size) {
  constexpr double kKiB = 1024.0, kMiB = kKiB * 1024, kGiB = kMiB * 1024, kTiB = kGiB * 1024;
  char buf[64];
  const double d = static_cast<double>(size);
  if (size >= (int64_t{1} << 40))
    std::snprintf(buf, sizeof buf, "%.2fTiB", d / kTiB);
  else if (size >= (int64_t{1} << 30))
    std::snprintf(buf, sizeof buf, "%.2fGiB", d / kGiB);
  else if (size >= (int64_t{1} << 20))
    std::snprintf(buf, sizeof buf, "%.2fMiB", d / kMiB);
  else if (size < 1024)
    std::snprintf(buf, sizeof buf, "%lldB", static_cast<long long>(size));
  else
    std::snprintf(buf, sizeof buf, "%.2fKiB", d / kKiB);
  return buf;
}

std::string BytesToStorageString(int64_t bytes) {
  const double mib = static_cast<double>(bytes) / 1048576.0;
  char buf[64];
  if (mib >= 1024)
    std::snprintf(buf, sizeof buf, "%.1f GiB", mib / 1024);
  else
    std::snprintf(buf, sizeof buf, "%.2f MiB", mib);
  return buf;
}

Result<int64_t> StorageStringToBytes(std::string_view text) {
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  std::string_view unit = text.substr(digits);
  int shift = unit == "MiB" ? 20 : unit == "GiB" ? 30 : unit == "TiB" ? 40 : 0;
  if (digits == 0 || shift == 0) return Error("invalid storage format");

  std::string_view number = text.substr(0, digits);
  int64_t value = 0;
  for (char c : number) {
    if (value > (std::numeric_limits<int64_t>::max() - (c - '0')) / 10)
      return Error("parsing \"" + std::string(number) + "\": value out of range");
    value = value * 10 + (c - '0');
  }
  constexpr int64_t kLimit = int64_t{1} << 50;
  if (value > (kLimit >> shift)) return Error("value exceeds 1024 TB");
  return value << shift;
}

}  // namespace skelda::encode
