// Chosen outcomes of vulnerability scans and their JSON and command-line forms.
#include "devserver/scans.hpp"
#include "core/text.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace skelda::devserver {
namespace {

using Json = nlohmann::ordered_json;

using core::AsciiLower;

// The severity as a report names it ("Critical"), from any case; empty when unknown.
std::string SeverityName(const std::string& text) {
  // The table's spelling is returned, not the caller's, so "CRITICAL" and "critical" both become
  // the map key "Critical", the form OutcomeJson looks up.
  for (const char* s : kScanSeverities)
    if (AsciiLower(s) == AsciiLower(text)) return s;
  return "";
}

// Sets a count and does not add to it: for a severity given twice, the later value wins. Both
// branches leave `findings` engaged, even for a zero, so the outcome counts as chosen rather than
// made up from the digest.
Status SetCount(const std::string& key, int64_t n, ScanOutcome& outcome) {
  if (n < 0) return Error("scan findings must not be negative: " + key);
  if (AsciiLower(key) == "fixable") {
    outcome.fixable = n;
    // OutcomeJson prints `fixable` only beside findings, so a lone "fixable=1" must engage an
    // empty map to show up.
    if (!outcome.findings) outcome.findings.emplace();
    return Ok();
  }
  std::string name = SeverityName(key);
  if (name.empty()) return Error("unknown severity in scan findings: " + key);
  if (!outcome.findings) outcome.findings.emplace();
  // The map holds positive counts only. A zero removes what came before: "high=2,high=0" leaves no
  // "High" entry.
  if (n > 0)
    (*outcome.findings)[name] = n;
  else
    outcome.findings->erase(name);
  return Ok();
}

// Takes `j` by value and appends to it, so a rule's own keys come before the outcome in the
// ordered JSON.
Json OutcomeJson(const ScanOutcome& o, Json j) {
  j["status"] = o.status;
  if (o.findings) {
    Json f = Json::object();
    // Walking the table gives the order Critical to Unknown; the map itself would iterate
    // alphabetically.
    for (const char* s : kScanSeverities)
      if (auto it = o.findings->find(s); it != o.findings->end()) f[s] = it->second;
    j["findings"] = f;
    j["fixable"] = o.fixable;
  }
  return j;
}

}  // namespace

Result<std::string> ParseScanStatus(const std::string& text) {
  for (const char* s : {"Success", "Error", "Stopped"})
    if (AsciiLower(s) == AsciiLower(text)) return std::string(s);
  return Error("a scan ends in Success, Error or Stopped, not " + text);
}

// Items are applied as they are read, so after an error `outcome` holds those before the bad one
// and should be discarded.
Status ParseScanFindings(const std::string& text, ScanOutcome& outcome) {
  // Earlier findings are dropped. An empty text therefore means a report with no findings, not one
  // made up from the digest.
  outcome.findings.emplace();
  outcome.fixable = 0;
  size_t start = 0;
  while (start < text.size()) {
    // After the last item `find` gives npos, which is clamped to the size: for "high=2" `end` is 6
    // and `start` becomes 7, which ends the loop.
    size_t end = std::min(text.find(',', start), text.size());
    std::string item = text.substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    auto eq = item.find('=');
    // Starting at -1 catches counts that do not parse: "high=" reaches `last` but leaves `n` at
    // -1, as does a number too large for int64_t. "high=2x" fails because parsing stops before the
    // "x".
    int64_t n = -1;
    const char* last = item.data() + item.size();
    if (eq == std::string::npos || std::from_chars(item.data() + eq + 1, last, n).ptr != last || n < 0)
      return Error("scan findings want SEVERITY=COUNT, got " + item);
    SKELDA_TRY(SetCount(item.substr(0, eq), n, outcome));
  }
  return Ok();
}

Json ScanRule::ToJson() const {
  Json j = Json::object();
  if (!repository.empty()) j["repository"] = repository;
  if (!digest.empty()) j["digest"] = digest;
  if (scan_millis >= 0) j["scan_millis"] = scan_millis;
  if (times >= 0) j["times"] = times;
  return OutcomeJson(outcome, j);
}

Result<ScanRule> ScanRule::FromJson(const Json& j) {
  if (!j.is_object()) return Error("a scan rule must be a JSON object");
  ScanRule r;
  // Held back until the loop ends, so a top-level "fixable" overrides one inside "findings"
  // whichever key comes first.
  std::optional<int64_t> fixable;
  try {
    for (const auto& [key, v] : j.items()) {
      if (key == "repository")
        r.repository = v.get<std::string>();
      else if (key == "digest")
        r.digest = v.get<std::string>();
      else if (key == "scan_millis")
        r.scan_millis = v.get<int64_t>();
      else if (key == "times")
        r.times = v.get<int64_t>();
      else if (key == "fixable")
        fixable = v.get<int64_t>();
      else if (key == "status") {
        auto s = ParseScanStatus(v.get<std::string>());
        if (!s) return s.error();
        r.outcome.status = *s;
      } else if (key == "findings") {
        if (!v.is_object()) return Error("scan rule findings must be an object of counts");
        r.outcome.findings.emplace();
        for (const auto& [severity, n] : v.items()) SKELDA_TRY(SetCount(severity, n.get<int64_t>(), r.outcome));
      } else
        return Error("unknown scan rule key: " + key);
    }
  } catch (const std::exception& e) {
    return Error(std::string("invalid scan rule: ") + e.what());
  }
  if (fixable) SKELDA_TRY(SetCount("fixable", *fixable, r.outcome));
  // Zero must be refused because Take counts down positive values only: a rule with 0 would match
  // without limit, like -1.
  if (r.times == 0 || r.times < -1) return Error("a scan rule's times must be positive");
  if (r.scan_millis < -1) return Error("a scan rule's scan_millis must not be negative");
  return r;
}

// The first matching rule in list order wins, so a narrow rule has to stand before a general one.
// This changes `rules`, so the caller needs the store's lock.
ScanRule ScanPlan::Take(const std::string& repository, const std::string& digest) {
  for (auto it = rules.begin(); it != rules.end(); ++it) {
    if (!it->repository.empty() && it->repository != repository) continue;
    if (!it->digest.empty() && it->digest != digest) continue;
    // Copied first, because erasing the rule invalidates `it`.
    ScanRule chosen = *it;
    // With times 2, the first call leaves 1 and the second reaches 0 and erases the rule; a third
    // falls through to later rules or the default.
    if (it->times > 0 && --it->times == 0) rules.erase(it);
    if (chosen.scan_millis < 0) chosen.scan_millis = scan_millis;
    return chosen;
  }
  ScanRule plain;
  plain.scan_millis = scan_millis;
  plain.outcome = outcome;
  return plain;
}

Json ScanPlan::ToJson() const {
  Json list = Json::array();
  for (const auto& r : rules) list.push_back(r.ToJson());
  return Json{{"scan_millis", scan_millis}, {"default", OutcomeJson(outcome, Json::object())}, {"rules", list}};
}

// Everything is parsed into locals before the plan is touched, so a body with an error changes
// nothing.
Status ScanPlan::Apply(const Json& j) {
  if (!j.is_object()) return Error("the scans body must be a JSON object");
  std::vector<ScanRule> parsed;
  int64_t millis = scan_millis;
  bool append = false;
  try {
    for (const auto& [key, v] : j.items()) {
      if (key == "scan_millis")
        millis = v.get<int64_t>();
      else if (key == "append")
        append = v.get<bool>();
      else if (key == "rules") {
        if (!v.is_array()) return Error("\"rules\" must be a list");
        for (const auto& item : v) {
          auto r = ScanRule::FromJson(item);
          if (!r) return r.error();
          parsed.push_back(std::move(*r));
        }
      } else
        return Error("unknown scans key: " + key);
    }
  } catch (const std::exception& e) {
    return Error(std::string("invalid scans body: ") + e.what());
  }
  if (millis < 0) return Error("scan_millis must not be negative");
  scan_millis = millis;
  // This also happens when the body has no "rules": {"scan_millis": 100} alone empties the list.
  if (!append) rules.clear();
  // Added rules go behind the existing ones, which keep precedence in Take.
  for (auto& r : parsed) rules.push_back(std::move(r));
  return Ok();
}

}  // namespace skelda::devserver
