// System CVE allowlist wrappers.
#include "cmd/skelda/cve/cve_allowlist_calls.hpp"

#include "core/log.hpp"
#include "sdk/v2.0/cve_allowlist.hpp"
#include "cmd/skelda/run/client.hpp"
#include "cmd/skelda/run/validate.hpp"

namespace skelda::cmd::cve {

namespace client = sdk::client;
namespace models = sdk::models;

namespace {

// Gets and replaces the system allowlist through a Client, without any flags or form.
// UpdateSystemCve reads the date and splits the IDs first and only then calls client.Use, so bad
// input costs no connection. Both calls take a context and an API handle from Use and hand errors
// back unwrapped, leaving the caller to add its own prefix. ParseExpireDate builds on the date
// helpers here.
bool Digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

int Number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Only valid for months 1 to 12; the caller's month check has to stay ahead of this lookup.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Moves January and February to the previous year, so that the leap day comes last in a year
  // starting in March.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  // yoe stays within 0 to 399, so the 400-year leap rule needs no term here; the 146097 days of a
  // whole era include that day.
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 -
  // 719468 = 0.
  return era * 146097 + doe - 719468;
}

}  // namespace

Result<int64_t> ParseExpireDate(std::string_view text) {
  const std::string quoted = "\"" + std::string(text) + "\"";
  // The size is tested before any character is read, so shorter text is refused without an
  // out-of-range access.
  const bool shaped = text.size() == 10 && (text[4] == '/' || text[4] == '-') && text[7] == text[4] &&
                      Digits(text.substr(0, 4)) && Digits(text.substr(5, 2)) && Digits(text.substr(8, 2));
  if (!shaped) return Error("invalid expire date " + quoted + ": use YYYY/MM/DD or YYYY-MM-DD");
  const int y = Number(text.substr(0, 4)), m = Number(text.substr(5, 2)), d = Number(text.substr(8, 2));
  if (m < 1 || m > 12) return Error("invalid expire date " + quoted + ": month out of range");
  if (d < 1 || d > DaysInMonth(y, m)) return Error("invalid expire date " + quoted + ": day out of range");
  return DaysFromCivil(y, m, d) * 86400;
}

models::List<models::CVEAllowlistItem> CveItems(std::string_view cve_ids) {
  models::List<models::CVEAllowlistItem> items = models::List<models::CVEAllowlistItem>::Empty();
  size_t start = 0;
  // Each comma ends one piece and the rest forms the last, so n commas give n + 1 items: "A,,B"
  // gives three, the middle one without an ID.
  while (true) {
    const size_t comma = cve_ids.find(',', start);
    const std::string_view piece = cve_ids.substr(start, comma == std::string_view::npos ? comma : comma - start);
    items.push_back({.CveID = std::string(cmd::TrimSpace(piece))});
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return items;
}

Result<GetSystemCveOK> ListSystemCve(const Client& client) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  // The names refer into `cc`, which must therefore outlive the request.
  auto& [ctx, api] = *cc;
  return client::GetSystemCVEAllowlist(*api, ctx);
}

Status UpdateSystemCve(const Client& client, const std::string& cve_ids, bool is_expire,
                       const std::string& expire_date) {
  // 0 means no expiry and stays when `is_expire` is false, whatever `expire_date` holds.
  int64_t expires_at = 0;
  if (is_expire) {
    auto parsed = ParseExpireDate(expire_date);
    if (!parsed) return parsed.error();
    expires_at = *parsed;
  }
  models::CVEAllowlist allowlist;
  allowlist.ExpiresAt = expires_at;
  allowlist.Items = CveItems(cve_ids);
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto put = client::PutSystemCVEAllowlist(*api, allowlist, ctx);
  if (!put) return put.error();
  log::Info("cveallowlist added successfully");
  return Ok();
}

}  // namespace skelda::cmd::cve
