// Validation rules: fixed patterns checked with RE2, and a request-URI parser and host rule for URLs.
#include "cmd/skelda/run/validate.hpp"

#include "sdk/v2.0/client/url.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include <re2/re2.h>
#include <utf8proc.h>

#include "core/escape.hpp"
#include "core/quote.hpp"
#include "core/text.hpp"

namespace skelda::cmd {
namespace {

// The match may lie anywhere in the text, so a pattern that must cover all of it carries its own ^
// and $.
bool Matches(std::string_view text, const RE2& re) { return RE2::PartialMatch(text, re); }

}  // namespace

bool ValidateUserName(std::string_view text) {
  // Surrounding space is ignored for the check, and the limit of 255 counts bytes.
  auto name = TrimSpace(text);
  return !name.empty() && name.size() <= 255 && name.find_first_of(",\"~#%$") == std::string_view::npos;
}

bool ValidateEmail(std::string_view text) {
  static const RE2 re(R"(^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}$)");
  return Matches(text, re);
}

bool ValidateFL(std::string_view text) {
  // Exactly two words of 1 to 20 ASCII letters with a single whitespace character between them; a
  // third word or a hyphen fails.
  static const RE2 re(R"(^[A-Za-z]{1,20}\s[A-Za-z]{1,20}$)");
  return Matches(text, re);
}

Status ValidateGivenPassword(std::string_view text) {
  if (TrimSpace(text).empty()) return Error("password cannot be empty or only spaces");
  return Ok();
}

Status ValidatePassword(std::string_view text) {
  // Unanchored on purpose of the check: one matching character anywhere is enough.
  static const RE2 lower("([a-z])+"), upper("([A-Z])+"), digit("([0-9])+");
  auto pw = TrimSpace(text);
  if (pw.empty()) return Error("password cannot be empty or only spaces");
  // The length is taken after trimming, so padding with spaces does not help a short password.
  if (pw.size() < 8 || pw.size() > 256)
    return Error("worong! the password length must be at least 8 characters and at most 256 characters");
  if (!Matches(pw, lower)) return Error("worong! the password doesn't have a lowercase letter");
  if (!Matches(pw, upper)) return Error("worong! the password doesn't have an upppercase letter");
  if (!Matches(pw, digit)) return Error("worong! the password doesn't have a digit number");
  return Ok();
}

bool ValidateTagName(std::string_view text) {
  // One leading word character plus up to 127 more gives at most 128; a leading "." or "-" is
  // refused.
  static const RE2 re(R"(^[\w][\w.-]{0,127}$)");
  return Matches(text, re);
}

bool ValidateProjectName(std::string_view text) {
  // Lowercase only, 1 to 255 characters, starting with a letter or digit.
  static const RE2 re(R"(^[a-z0-9][a-z0-9._-]{0,254}$)");
  return Matches(text, re);
}

Status ValidateStorageLimit(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  bool ok = !digits.empty();
  // Any value outside -1..1024 fails the range check, so digits past 19 only matter for overflow.
  unsigned long long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') { ok = false; break; }
    // Tests before multiplying, so value never exceeds 2^63: after 922337203685477580 a digit 8
    // still fits, a 9 does not.
    if (value > (9223372036854775808ULL - (c - '0')) / 10) { ok = false; break; }
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  // The magnitude 2^63 exists only as a negative 64-bit number; with a minus it goes on to the
  // range error instead.
  if (ok && !negative && value > 9223372036854775807ULL) ok = false;
  if (!ok) return Error("the storage limit only takes integer values");
  // value is the magnitude without its sign, so "-1" passes as 1, "-2" gets the range message and
  // "-0" is accepted.
  bool in_range = negative ? value <= 1 : value <= 1024;
  if (!in_range) return Error("the maximum value for the storage cannot exceed 1024 terabytes and -1 for no limit");
  return Ok();
}

bool ValidateRegistryName(std::string_view text) {
  static const RE2 re(R"(^[\w][\w.-]{0,63}$)");
  return Matches(text, re);
}

namespace {

// The byte offset of the first sequence that is not UTF-8, or the text's size when there is none.
size_t FirstInvalid(std::string_view text) {
  const auto* start = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  size_t at = 0;
  while (at < text.size()) {
    utf8proc_int32_t cp;
    const utf8proc_ssize_t n = utf8proc_iterate(start + at, static_cast<utf8proc_ssize_t>(text.size() - at), &cp);
    if (n <= 0 || cp < 0) return at;
    at += static_cast<size_t>(n);
  }
  return at;
}

}  // namespace

bool IsValidUtf8(std::string_view text) { return FirstInvalid(text) == text.size(); }

Status CheckTextIsUtf8(const cli::Invocation& inv) {
  auto flag_error = [](const cli::Flag& f, std::string_view value) {
    std::string shown = f.shorthand ? std::string("-") + f.shorthand + ", --" + f.name : "--" + f.name;
    return Error("invalid value for " + shown + ": not valid UTF-8 (at byte " +
                 std::to_string(FirstInvalid(value) + 1) + ")");
  };
  auto check = [&](const std::vector<const cli::Flag*>& flags) -> Status {
    for (const cli::Flag* f : flags) {
      if (!f->changed || std::find(std::begin(kPathFlags), std::end(kPathFlags), f->name) != std::end(kPathFlags))
        continue;
      if (f->type == cli::FlagType::kString) {
        const auto& value = *static_cast<const std::string*>(f->target);
        if (!IsValidUtf8(value)) return flag_error(*f, value);
      } else if (f->type == cli::FlagType::kStringSlice) {
        for (const auto& value : *static_cast<const std::vector<std::string>*>(f->target))
          if (!IsValidUtf8(value)) return flag_error(*f, value);
      }
    }
    return Ok();
  };
  SKELDA_TRY(check(inv.cmd.LocalFlags()));
  SKELDA_TRY(check(inv.cmd.InheritedFlags()));
  for (const auto& arg : inv.args)
    if (!IsValidUtf8(arg)) return Error("invalid argument \"" + EscapeControl(arg) + "\": not valid UTF-8");
  return Ok();
}

}  // namespace skelda::cmd
