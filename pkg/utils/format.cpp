// Date-time, age and size formatting, and storage-size parsing.
#include "utils/format.hpp"

#include <cstdio>
#include <limits>

namespace skelda::utils {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as months 11 and 12 of the previous year, which puts the leap day
  // at the very end of a year.
  y -= m <= 2;
  // Floors for negative years too: y = -1 gives -400 / 400 = -1, where plain division would give
  // era 0 and a negative yoe.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day within the year that starts in March: 1 March gives 2 / 5 = 0, 1 January gives (153 * 10 +
  // 2) / 5 = 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days; 719468 days lie between 0000-03-01 and 1970-01-01.
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t year;
  int month, day;
};

Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. The last day of an era, 146096, becomes 145999
  // and gives year 399; undivided by this correction it would give 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Undoes the March shift: January and February belong to the next calendar year.
  return {yoe + era * 400 + (m <= 2), m, d};
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table.
int DaysInMonth(int64_t y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Rounds down where / truncates toward zero: FloorDiv(-1, 86400) is -1, so the remainder is 86399
// and times before 1970 keep a non-negative time of day.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Reads exactly n ASCII digits at pos.
bool Digits(std::string_view s, size_t pos, size_t n, int& out) {
  // After a failure out is unset or holds only the digits before the bad character, so it must not
  // be used.
  if (pos + n > s.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

Error TimeError(std::string_view text) {
  return Error("parsing time \"" + std::string(text) + "\": not an RFC 3339 date-time");
}

}  // namespace

Result<Rfc3339Time> ParseRfc3339(std::string_view s) {
  int year, month, day, hour, minute, second;
  // The length test precedes the fixed indexes, which therefore stay inside the text.
  if (!Digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, month) ||
      s[7] != '-' || !Digits(s, 8, 2, day) || s[10] != 'T' || !Digits(s, 11, 2, hour) ||
      s[13] != ':' || !Digits(s, 14, 2, minute) || s[16] != ':' || !Digits(s, 17, 2, second))
    return TimeError(s);
  // The month is checked before DaysInMonth uses it as an index. A leap second, written as 60, is
  // rejected.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59)
    return TimeError(s);
  size_t pos = 19;
  int32_t nanos = 0;
  if (pos < s.size() && s[pos] == '.') {
    size_t start = ++pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
    size_t n = pos - start;
    // Nine digits at most also keeps frac within an int.
    if (n == 0 || n > 9) return TimeError(s);
    int frac = 0;
    (void)Digits(s, start, n, frac);
    // Scales to nanoseconds: ".25" has n = 2, so 25 is multiplied by ten seven times, giving
    // 250000000.
    for (size_t i = n; i < 9; ++i) frac *= 10;
    nanos = frac;
  }
  int32_t offset = 0;
  if (pos < s.size() && s[pos] == 'Z') {
    ++pos;
  } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    int oh, om;
    if (!Digits(s, pos + 1, 2, oh) || pos + 3 >= s.size() || s[pos + 3] != ':' ||
        !Digits(s, pos + 4, 2, om) || oh > 23 || om > 59)
      return TimeError(s);
    // "-02:30" gives -(2 * 3600 + 30 * 60) = -9000 seconds.
    offset = (oh * 3600 + om * 60) * (s[pos] == '-' ? -1 : 1);
    pos += 6;
  } else {
    return TimeError(s);
  }
  if (pos != s.size()) return TimeError(s);
  Rfc3339Time t;
  // Subtracting the offset turns local time into UTC: 01:00 at +02:00 is 23:00 UTC on the day
  // before.
  t.unix_seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
  t.nanos = nanos;
  t.offset_seconds = offset;
  return t;
}

std::string FormatRfc3339Millis(const Rfc3339Time& t) {
  // Adds the offset back, so the fields show local time; parsing had taken it out.
  int64_t local = t.unix_seconds + t.offset_seconds;
  int64_t days = FloorDiv(local, 86400);
  int64_t secs = local - days * 86400;
  Civil c = CivilFromDays(days);
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02d:%02d:%02d.%03d",
                        static_cast<long long>(c.year), c.month, c.day, static_cast<int>(secs / 3600),
                        static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60), t.nanos / 1000000);
  std::string out(buf, static_cast<size_t>(n));
  if (t.offset_seconds == 0) {
    out += 'Z';
  } else {
    int off = t.offset_seconds < 0 ? -t.offset_seconds : t.offset_seconds;
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", t.offset_seconds < 0 ? '-' : '+', off / 3600, off / 60 % 60);
    out += buf;
  }
  return out;
}

std::string FormatRfc3339Millis(std::chrono::system_clock::time_point tp) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(tp.time_since_epoch()).count();
  Rfc3339Time t;
  // Rounding down keeps nanos non-negative: -1 ns becomes second -1 with 999999999 ns.
  t.unix_seconds = FloorDiv(ns, 1000000000);
  t.nanos = static_cast<int32_t>(ns - t.unix_seconds * 1000000000);
  return FormatRfc3339Millis(t);
}

std::string FormatUnixMillis(int64_t unix_millis) {
  Rfc3339Time t;
  t.unix_seconds = FloorDiv(unix_millis, 1000);
  // The remainder is 0 to 999 ms: -1 ms becomes second -1 with 999000000 ns.
  t.nanos = static_cast<int32_t>((unix_millis - t.unix_seconds * 1000) * 1000000);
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
  // Signed 64-bit nanoseconds span about 292 years, so a creation time in year 1 exceeds kMax and
  // is clamped instead of wrapping.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t ns = elapsed > kMax ? kMax : elapsed < kMin ? kMin : static_cast<int64_t>(elapsed);

  constexpr int64_t kMinute = 60LL * 1000000000;
  constexpr int64_t kHour = 60 * kMinute;
  int64_t minutes = ns / kMinute;  // truncates toward zero
  char buf[64];
  // Values are cut, not rounded, and the unit stays singular: 119 minutes prints "1 hour ago", 47
  // hours "1 day ago".
  if (minutes < 60) {
    std::snprintf(buf, sizeof buf, "%lld minute ago", static_cast<long long>(minutes));
  } else if (ns / kHour < 24) {
    std::snprintf(buf, sizeof buf, "%lld hour ago", static_cast<long long>(ns / kHour));
  } else {
    std::snprintf(buf, sizeof buf, "%lld day ago", static_cast<long long>(ns / (24 * kHour)));
  }
  return std::string(buf);
}

// Picks the largest unit the size reaches, so 1536 prints "1.50KiB". Negative sizes take the byte
// branch, being below 1024.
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

// MiB is the smallest unit here: 524288 bytes print "0.50 MiB", and 1536 MiB print "1.5 GiB".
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
  // The unit must match exactly, so a space, fraction or other suffix leaves shift at 0, which
  // marks the text as invalid.
  int shift = unit == "MiB" ? 20 : unit == "GiB" ? 30 : unit == "TiB" ? 40 : 0;
  if (digits == 0 || shift == 0) return Error("invalid storage format");

  std::string_view number = text.substr(0, digits);
  int64_t value = 0;
  for (char c : number) {
    // Tests before multiplying, because signed overflow is undefined. With value
    // 922337203685477580, a next digit of 7 passes and 8 is refused.
    if (value > (std::numeric_limits<int64_t>::max() - (c - '0')) / 10)
      return Error("parsing \"" + std::string(number) + "\": value out of range");
    value = value * 10 + (c - '0');
  }
  constexpr int64_t kLimit = int64_t{1} << 50;
  // Compares before shifting, so the shift cannot overflow. For TiB the bound is 2^50 >> 40 =
  // 1024, and "1024TiB" itself is accepted.
  if (value > (kLimit >> shift)) return Error("value exceeds 1024 TB");
  return value << shift;
}

}  // namespace skelda::utils
