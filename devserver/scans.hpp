// Chosen outcomes of vulnerability scans: how long a started scan runs and what it ends with,
// set from the command line or through /devserver/scans, so tests can drive a scan gate.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"

namespace skelda::devserver {

// Severities a report counts, most severe first.
inline constexpr const char* kScanSeverities[] = {"Critical", "High", "Medium", "Low", "Unknown"};

struct ScanOutcome {
  std::string status = "Success";  // "Success", "Error" or "Stopped"
  // Findings per severity ("Critical", ...); none given: made up from the digest.
  std::optional<std::map<std::string, int64_t>> findings;
  int64_t fixable = 0;  // with `findings`
};

// The outcome for scans of one repository (full name) or artifact (digest); empty: any.
struct ScanRule {
  std::string repository;
  std::string digest;
  int64_t scan_millis = -1;  // -1: the plan's
  int64_t times = -1;        // scans it applies to; -1: no limit
  ScanOutcome outcome;

  nlohmann::ordered_json ToJson() const;
  // {"repository", "digest", "scan_millis", "times", "status", "findings": {"critical": 1, ...}, "fixable"}
  static Result<ScanRule> FromJson(const nlohmann::ordered_json& j);
};

// What a started scan does; the store keeps one, guarded by its lock.
struct ScanPlan {
  int64_t scan_millis = 2000;  // how long a started scan runs
  ScanOutcome outcome;         // when no rule matches
  std::vector<ScanRule> rules;

  // How a scan of this artifact starting now runs (scan_millis set), consuming a use of its rule.
  ScanRule Take(const std::string& repository, const std::string& digest);
  nlohmann::ordered_json ToJson() const;
  // {"scan_millis": N, "rules": [...], "append": false}: replaces the rules (or adds to them).
  Status Apply(const nlohmann::ordered_json& j);
};

// "critical=1,high=2,fixable=1" (any case) as an outcome's findings and fixable count.
Status ParseScanFindings(const std::string& text, ScanOutcome& outcome);
// "success", "error" or "stopped" in any case, as the status a report shows.
Result<std::string> ParseScanStatus(const std::string& text);

}  // namespace skelda::devserver
