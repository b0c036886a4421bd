// RFC 3339 reading and writing with civil-calendar arithmetic, and DateTime on top of them.
#include "sdk/v2.0/models/date_time.hpp"

#include <cstdio>

namespace skelda::sdk::models {
namespace {

// Text becomes an instant through the digit readers, the range checks and DaysFromCivil, with the
// zone offset subtracted so that the seconds count in UTC. Printing runs the other way:
// FormatRfc3339Millis adds the offset back, splits days from seconds and lets CivilFromDays
// recover the date. DateTime sits between them, holding microseconds and offset minutes. Floor
// division keeps the remainders non-negative for instants before 1970.
constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int64_t kSecondsPerDay = 86400;

// Plain division truncates toward zero, so one is taken off when there is a remainder and the
// signs differ: -1 / 86400 is 0, but FloorDiv(-1, 86400) is -1, which leaves second 86399 of the
// day before.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years start in March here, which puts the leap day last, so January and February count with
  // the year before. For 1970-01-01 this gives y 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
  // 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365; otherwise the last day of a leap year would
  // spill into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `n` digits at `pos`.
bool Digits(std::string_view s, size_t& pos, size_t n, int64_t& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (size_t i = 0; i < n; ++i) {
    char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += n;
  return true;
}

bool Expect(std::string_view s, size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

std::optional<Rfc3339Fields> ParseRfc3339(std::string_view s, bool lenient) {
  size_t pos = 0;
  int64_t year, month, day, hour, minute, second;
  if (!Digits(s, pos, 4, year) || !Expect(s, pos, '-') || !Digits(s, pos, 2, month) ||
      !Expect(s, pos, '-') || !Digits(s, pos, 2, day))
    return std::nullopt;
  if (pos >= s.size() || !(s[pos] == 'T' || (lenient && (s[pos] == 't' || s[pos] == ' ')))) return std::nullopt;
  ++pos;
  if (!Digits(s, pos, 2, hour) || !Expect(s, pos, ':') || !Digits(s, pos, 2, minute) ||
      !Expect(s, pos, ':') || !Digits(s, pos, 2, second))
    return std::nullopt;
  // The month is checked before DaysInMonth runs, which indexes its table with m - 1. A leap
  // second, written as :60, is refused.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, static_cast<unsigned>(month)) ||
      hour > 23 || minute > 59 || second > 59)
    return std::nullopt;
  int32_t nanos = 0;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    size_t start = pos;
    int32_t scale = 100000000;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      nanos += (s[pos] - '0') * scale;
      // The scale reaches 0 after nine digits, so further ones add nothing: ".5" gives 500000000,
      // and nanos stays within 999999999.
      scale /= 10;
      ++pos;
    }
    if (pos == start || (!lenient && pos - start > 9)) return std::nullopt;
  }
  int offset = 0;
  if (pos < s.size()) {
    char z = s[pos++];
    if (z == 'Z' || (lenient && z == 'z')) {
      offset = 0;
    } else if (z == '+' || z == '-') {
      int64_t oh, om;
      if (!Digits(s, pos, 2, oh)) return std::nullopt;
      // A failed Expect does not advance, so a lenient "+0200" goes on to read its minutes from
      // the same position.
      if (!Expect(s, pos, ':') && !lenient) return std::nullopt;
      if (!Digits(s, pos, 2, om) || oh > 23 || om > 59) return std::nullopt;
      offset = static_cast<int>(oh * 3600 + om * 60) * (z == '-' ? -1 : 1);
    } else {
      return std::nullopt;
    }
  } else if (!lenient) {
    return std::nullopt;
  }
  if (pos != s.size()) return std::nullopt;
  int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // The offset is east of UTC, so it is subtracted: 12:30:00+02:00 becomes 10:30:00 UTC.
  return Rfc3339Fields{days * kSecondsPerDay + hour * 3600 + minute * 60 + second - offset, nanos, offset};
}

std::string FormatRfc3339Millis(const Rfc3339Fields& t) {
  int64_t local = t.unix_seconds + t.offset_seconds;
  int64_t days = FloorDiv(local, kSecondsPerDay);
  int64_t sod = local - days * kSecondsPerDay;
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  // Digits written directly: every time of a long listing's output goes through here, and
  // snprintf costs several times as much.
  char buf[64];
  char* p = buf;
  auto put = [&p](int64_t v, int width) {
    for (int i = width - 1; i >= 0; --i, v /= 10) p[i] = static_cast<char>('0' + v % 10);
    p += width;
  };
  if (y >= 0 && y <= 9999) {
    put(y, 4);
  } else {
    // put writes a fixed width without a sign, so years outside 0 to 9999 go through snprintf.
    p += std::snprintf(p, 24, "%04lld", static_cast<long long>(y));
  }
  *p++ = '-';
  put(m, 2);
  *p++ = '-';
  put(d, 2);
  *p++ = 'T';
  put(sod / 3600, 2);
  *p++ = ':';
  put(sod / 60 % 60, 2);
  *p++ = ':';
  put(sod % 60, 2);
  *p++ = '.';
  put(t.nanos / 1000000, 3);
  if (t.offset_seconds == 0) {
    *p++ = 'Z';
  } else {
    int off = t.offset_seconds < 0 ? -t.offset_seconds : t.offset_seconds;
    *p++ = t.offset_seconds < 0 ? '-' : '+';
    put(off / 3600, 2);
    *p++ = ':';
    put(off / 60 % 60, 2);
  }
  return std::string(buf, static_cast<size_t>(p - buf));
}

DateTime::DateTime(TimePoint utc, int offset_minutes)
    : micros_(utc.time_since_epoch().count()), offset_minutes_(offset_minutes) {}

std::optional<DateTime> DateTime::Parse(std::string_view s) {
  if (s.empty()) return DateTime();
  auto fields = ParseRfc3339(s, /*lenient=*/true);
  if (!fields) return std::nullopt;
  DateTime t;
  // The nanoseconds count forward from the second before 1970 too: 1969-12-31T23:59:59.999Z is
  // second -1 plus 999000 microseconds, stored as -1000.
  t.micros_ = fields->unix_seconds * kMicrosPerSecond + fields->nanos / 1000;
  t.offset_minutes_ = fields->offset_seconds / 60;
  return t;
}

std::string DateTime::String() const {
  // Rounding down turns -1000 back into second -1 and 999000 microseconds, where truncation would
  // give a negative fraction.
  int64_t secs = FloorDiv(micros_, kMicrosPerSecond);
  auto nanos = static_cast<int32_t>((micros_ - secs * kMicrosPerSecond) * 1000);
  return FormatRfc3339Millis(Rfc3339Fields{secs, nanos, offset_minutes_ * 60});
}

}  // namespace skelda::sdk::models
