// `cve-allowlist add`: replaces the system allowlist with the CVE IDs given, from the flags or
// the form; the reading of its expiry date and ID list.
#include "cmd/skelda/cve/cve.hpp"

#include "core/log.hpp"
#include "cmd/skelda/run/run.hpp"
#include "cmd/skelda/run/validate.hpp"
#include "tui/form.hpp"

namespace skelda::cmd::cve {

constexpr char kAddCveallowlistFailed[] = "failed to add cveallowlist";

namespace form = tui::form;
namespace models = sdk::models;

namespace {

// Turns flags or form answers into a new system allowlist and sends it to the server.
// AddCveCommand binds the flags to an AddOptions; RunAddCve copies its values, lets the form edit
// them on a terminal or checks them with ValidateUpdate otherwise, then reads the date and the IDs
// before it asks for the API client. The small helpers here serve ParseExpireDate, which checks
// the text's shape, then the month, then the day, because each step relies on the one before it.
bool Digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

// Expects digits only, as Digits has confirmed. ParseExpireDate passes four at the most, so the
// int cannot overflow.
int Number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1 to 12, since it indexes kDays; ParseExpireDate checks the month before it calls
// this.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end, where it shifts no other month.
  y -= m <= 2;
  // Integer division truncates toward zero, so a negative year is lowered by 399 to round down:
  // January of year 0 becomes year -1, which gives era -1 and yoe 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Five months from March take 153 days, which the division spreads over them: 31 December gives
  // (153 * 9 + 2) / 5 + 30 = 305, with 1 March as 0.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 2025-12-31, era is 5, yoe 25 and doe 9436, so the result is 730485 + 9436 - 719468 = 20453
  // days.
  return era * 146097 + doe - 719468;
}

// Shared by the form and ValidateUpdate, so both ways of input refuse an empty list alike.
Status CveIdGiven(const std::string& v) {
  if (v.empty()) return Error("cve id cannot be empty");
  return Ok();
}

Status DateGiven(const std::string& v) {
  if (v.empty()) return Error("ExpireDate cannot be empty");
  return Ok();
}

// Edits `view` in place; the date page shows only when the list expires.
Status UpdateCveView(IOStreams& io, UpdateView& view) {
  return form::Form(form::Group(form::Input("CVE ID")
                                    .Description("CVE IDs are separator by commas")
                                    .Value(&view.cve_id)
                                    .Validate(CveIdGiven),
                                form::Confirm("Expires").Affirmative("Date").Negative("never").Value(&view.is_expire)),
                    form::Group(form::Input("Expire Date")
                                    .Description("Expire Date in the format YYYY/MM/DD")
                                    .Value(&view.expire_date)
                                    .Validate(DateGiven))
                        .WithHideFunc([&view] { return !view.is_expire; }))
      .NoTerminal("the allowlist's values", kUpdateFlags)
      .Run(io);
}

struct AddOptions {
  UpdateView values;  // the flags; they preset the form
};

// The list expires at midnight UTC of the date when it expires, else never (expires_at 0); a
// date that does not read fails before any request.
Status RunAddCve(CommandEnv& ctx, const AddOptions& opts) {
  UpdateView view = opts.values;
  if (ctx.io.Interactive()) {
    SKELDA_TRY(UpdateCveView(ctx.io, view));
  } else if (!ValidateUpdate(view)) {
    return ctx.io.NeedTerminal("the allowlist's values", kUpdateFlags);
  }
  models::CVEAllowlist allowlist;
  allowlist.ExpiresAt = 0;
  if (view.is_expire) {
    SKELDA_ASSIGN_OR_RETURN(allowlist.ExpiresAt, ParseExpireDate(view.expire_date), kAddCveallowlistFailed);
  }
  allowlist.Items = CveItems(view.cve_id);
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kAddCveallowlistFailed);
  SKELDA_RETURN_IF_ERROR(sdk::client::PutSystemCVEAllowlist(api, allowlist), kAddCveallowlistFailed);
  Report(ctx.io, "cveallowlist added successfully");
  return Ok();
}

}  // namespace

Status ValidateUpdate(const UpdateView& view) {
  SKELDA_TRY(CveIdGiven(view.cve_id));
  if (view.is_expire) SKELDA_TRY(DateGiven(view.expire_date));
  return Ok();
}

Result<int64_t> ParseExpireDate(std::string_view text) {
  const std::string quoted = "\"" + std::string(text) + "\"";
  // The length test comes first, so the indexing and substr calls after it stay in range.
  // Comparing text[7] with text[4] refuses mixed separators such as 2025/12-31.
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
  // Runs once even for empty input, which gives one item with an empty ID. "A, B," gives "A", "B"
  // and "": after the last comma `start` equals the size, which substr accepts.
  while (true) {
    const size_t comma = cve_ids.find(',', start);
    const std::string_view piece = cve_ids.substr(start, comma == std::string_view::npos ? comma : comma - start);
    items.push_back({.CveID = std::string(cmd::TrimSpace(piece))});
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return items;
}

std::unique_ptr<cli::Command> AddCveCommand() {
  auto opts = std::make_shared<AddOptions>();
  auto cmd = cli::NewCommand("add");
  cmd->Short("Add cve allowlist").Long("Create allowlist of CVEs to ignore during vulnerability scanning");
  cmd->BoolFlag(&opts->values.is_expire, "isexpire", 'i', false,
                "Indicates whether the CVE entries should have an expiration date. Set to true to specify an "
                "expiration date")
      .StringFlag(&opts->values.cve_id, "cveid", 'n', "",
                  "Comma-separated list of CVE IDs to be added to the allowlist")
      .StringFlag(&opts->values.expire_date, "expiredate", 'd', "",
                  "Specifies the expiration date for the CVE entries in the format 'YYYY-MM-DD'");
  cmd->Run(RunWith(opts, RunAddCve));
  return cmd;
}

}  // namespace skelda::cmd::cve
