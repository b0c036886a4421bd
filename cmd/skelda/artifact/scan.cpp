// `artifact scan start|stop`: start or stop the vulnerability scan of one artifact. With --wait,
// start waits for the scan to end, prints its findings (one line, or the summary record with -o)
// and gates on them: status 0 passed, 1 an error (bad input, a failed request, a scan that did not
// succeed, the timeout), 3 a finding at or above --fail-on.
#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "cmd/skelda/artifact/artifact.hpp"
#include "core/text.hpp"
#include "sdk/v2.0/models/codec.hpp"
#include "tui/progress.hpp"

namespace skelda::cmd::artifact {

constexpr char kGetTheScanStatusFailed[] = "failed to get the scan status";
constexpr char kStartScanOfArtifactFailed[] = "failed to start scan of artifact";
constexpr char kStopScanOfArtifactFailed[] = "failed to stop scan of artifact";
// What a waited-for scan ended with, as -o json|yaml prints it.
struct ScanGate {
  std::string Artifact;    // "library/nginx:latest" or "library/nginx@sha256:..."
  std::string ScanStatus;  // the scan's final status: Success, Error or Stopped
  std::string FailOn;      // the --fail-on severity, lower case; empty without a gate
  bool Passed = false;     // the scan succeeded and found nothing at or above --fail-on
  sdk::models::VulnerabilitySummary Vulnerabilities;
  SKELDA_MODEL(ScanGate, SKELDA_FIELD(Artifact, "artifact"), SKELDA_FIELD(ScanStatus, "scan_status"),
               SKELDA_FIELD(FailOn, "fail_on", sdk::models::kOmitEmpty), SKELDA_FIELD(Passed, "passed"),
               SKELDA_FIELD(Vulnerabilities, "vulnerabilities"))
};

}  // namespace skelda::cmd::artifact

SKELDA_CODEC_ONE(skelda::cmd::artifact::ScanGate)

namespace skelda::cmd::artifact {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Severities from the least to the most severe, as the scan summary names them.
constexpr std::array<const char*, 4> kSeverities = {"Low", "Medium", "High", "Critical"};

// The flags that only --wait uses.
struct WaitFlag {
  // Stored without the leading dashes, since it is compared with the names in `changed`; the error
  // text adds them.
  const char* name;
};
// A further flag that makes sense only with --wait has to be listed here, or ReadWait will accept
// it without --wait.
constexpr WaitFlag kWaitFlags[] = {{"interval"}, {"timeout"}, {"fail-on"}};

// What --wait was told, read before anything is sent.
struct Wait {
  milliseconds interval;
  // Counted from the start of the waiting, not from the request that started the scan.
  milliseconds timeout;
  // The index works as a threshold because kSeverities is in ascending order: "high" gives 2,
  // which covers High and Critical.
  int fail_on = -1;  // index into kSeverities; -1: no gate
};

// Checks the wait flags and turns their text into values. Without --wait it looks at which flags
// were changed rather than at their values, because interval and timeout have defaults and are
// never empty unless the user makes them so.
Result<Wait> ReadWait(const ScanOptions& opts) {
  if (!opts.wait) {
    for (const auto& f : kWaitFlags)
      if (opts.changed.contains(f.name)) return Error(std::string("--") + f.name + " needs --wait");
    return Wait{};
  }
  // The two durations have no defined value until they are assigned below; only `fail_on` starts
  // with one.
  Wait w;
  auto interval = core::ParseDuration(opts.interval);
  if (!interval) return Error("invalid --interval \"" + opts.interval + "\": give a duration such as 2s or 500ms");
  auto timeout = core::ParseDuration(opts.timeout);
  if (!timeout) return Error("invalid --timeout \"" + opts.timeout + "\": give a duration such as 10m or 90s");
  w.interval = *interval;
  w.timeout = *timeout;
  if (!opts.fail_on.empty()) {
    // Both sides are lowered, so "HIGH" and "High" select the same entry.
    const std::string wanted = core::AsciiLower(opts.fail_on);
    for (size_t i = 0; i < kSeverities.size(); ++i)
      if (core::AsciiLower(kSeverities[i]) == wanted) w.fail_on = static_cast<int>(i);
    // An empty flag leaves -1, meaning no gate. A word that matches nothing is refused instead, so
    // a typo cannot silently turn the gate off.
    if (w.fail_on < 0) return Error("invalid --fail-on \"" + opts.fail_on + "\": use low, medium, high or critical");
  }
  return w;
}

// The report of the artifact's scan: the preferred report type, else the first one given.
const sdk::models::NativeReportSummary* ReportOf(const sdk::models::Artifact& a) {
  // Null means there is no report yet; WaitForScan then keeps polling.
  if (a.ScanOverview.empty()) return nullptr;
  auto it = a.ScanOverview.find(sdk::client::kVulnerabilityReport);
  // The result points into the artifact's own map and is valid only as long as that artifact.
  // begin() can be dereferenced because the empty map was handled above.
  return &(it != a.ScanOverview.end() ? it : a.ScanOverview.begin())->second;
}

// A severity missing from the summary counts as 0.
int64_t CountOf(const sdk::models::VulnerabilitySummary& s, const char* severity) {
  auto it = s.Summary.find(severity);
  return it == s.Summary.end() ? 0 : it->second;
}

// "library/nginx:latest" for a tag, "library/nginx@sha256:..." for a digest (a tag has no ':').
std::string ArtifactName(const ArtifactAddress& a) {
  const char separator = a.reference.find(':') == std::string::npos ? ':' : '@';
  return a.project + "/" + a.repo + separator + a.reference;
}

// "library/nginx:latest: 11 vulnerabilities (critical 1, high 3, medium 5, low 2, unknown 0)"
std::string FindingsLine(const std::string& address, const sdk::models::VulnerabilitySummary& s) {
  std::string out =
      address + ": " + std::to_string(s.Total) + (s.Total == 1 ? " vulnerability (" : " vulnerabilities (");
  // Walks the table backwards to print critical first, as the table itself must stay ascending for
  // the --fail-on index. Each entry ends in a comma, which the closing "unknown" entry relies on.
  for (auto it = kSeverities.rbegin(); it != kSeverities.rend(); ++it)
    out += core::AsciiLower(*it) + " " + std::to_string(CountOf(s, *it)) + ", ";
  // "Unknown" is not in kSeverities, so these findings are printed but do not count towards
  // --fail-on.
  return out + "unknown " + std::to_string(CountOf(s, "Unknown")) + ")";
}

// The result of a scan that ended: the findings line, or the record with -o; then the verdict.
Status Judge(CommandEnv& ctx, const std::string& name, const std::string& status,
             const sdk::models::VulnerabilitySummary& summary, int fail_on) {
  int64_t at_or_above = 0;
  if (fail_on >= 0)
    for (size_t i = static_cast<size_t>(fail_on); i < kSeverities.size(); ++i)
      at_or_above += CountOf(summary, kSeverities[i]);
  const std::string severity = fail_on < 0 ? "" : core::AsciiLower(kSeverities[static_cast<size_t>(fail_on)]);
  const bool succeeded = status == "Success";
  if (!ctx.format.empty()) {
    const ScanGate gate{.Artifact = name,
                        .ScanStatus = status,
                        .FailOn = severity,
                        .Passed = succeeded && at_or_above == 0,
                        .Vulnerabilities = summary};
    SKELDA_TRY(PrintResult(ctx, gate, [] { return Ok(); }));
  } else if (succeeded) {
    *ctx.io.out << FindingsLine(name, summary) << "\n" << std::flush;
  }
  if (!succeeded) return Error("the scan of " + name + " ended with status " + status);
  if (at_or_above == 0) return Ok();
  return Error(std::to_string(at_or_above) + (at_or_above == 1 ? " vulnerability" : " vulnerabilities") +
                   " at or above " + severity + " in " + name,
               ErrorKind::kGateFailed);
}

// Polls the artifact until its scan has a final status, then judges it.
Status WaitForScan(CommandEnv& ctx, const ArtifactAddress& address, const Wait& wait, const std::string& timeout_text) {
  const std::string name = ArtifactName(address);
  const auto deadline = Clock::now() + wait.timeout;
  tui::ProgressLine progress(ctx.io, "Scanning " + name, "%");
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetTheScanStatusFailed);
  const sdk::client::ArtifactDetails details{.with_scan_overview = true};
  for (;;) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left <= milliseconds(0)) break;
    auto got = sdk::client::GetArtifact(api, RefOf(address), details, {.timeout = left});
    if (!got) {
      if (Clock::now() >= deadline) break;
      return Error::Wrap(kGetTheScanStatusFailed, got.error());
    }
    const auto* report = ReportOf(got->Payload);
    const std::string status = report ? report->ScanStatus : "";
    if (status == "Success" || status == "Error" || status == "Stopped") {
      progress.Done();
      return Judge(ctx, name, status, report->Summary.value_or(sdk::models::VulnerabilitySummary{}), wait.fail_on);
    }
    if (report) progress.Update(std::clamp<int64_t>(report->CompletePercent, 0, 100), 100);
    std::this_thread::sleep_for(std::min(wait.interval, std::chrono::duration_cast<milliseconds>(
                                                            std::max(deadline - Clock::now(), Clock::duration(0)))));
  }
  progress.Done();
  return Error("the scan of " + name + " did not end within the timeout of " + timeout_text);
}

}  // namespace

Status RunStartScan(CommandEnv& ctx, const ScanOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto wait, ReadWait(opts));
  SKELDA_ASSIGN_OR_RETURN(auto address, AddressFromArgs(ctx, opts.args));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kStartScanOfArtifactFailed);
  SKELDA_RETURN_IF_ERROR(Logged(ctx.io, sdk::client::ScanArtifact(api, RefOf(address)), "Failed to start scan",
                                "Scan started successfully: " + AddressText(address)),
                         kStartScanOfArtifactFailed);
  if (!opts.wait) return Ok();
  return WaitForScan(ctx, address, wait, opts.timeout);
}

Status RunStopScan(CommandEnv& ctx, const ArtifactOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto address, AddressFromArgs(ctx, opts.args));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kStopScanOfArtifactFailed);
  SKELDA_RETURN_IF_ERROR(Logged(ctx.io, sdk::client::StopScanArtifact(api, RefOf(address)), "Failed to stop scan",
                                "Scan stopped successfully: " + AddressText(address)),
                         kStopScanOfArtifactFailed);
  return Ok();
}

std::unique_ptr<cli::Command> ScanArtifactCommand() {
  auto cmd = cli::NewCommand("scan");
  cmd->Short("Scan an artifact")
      .Long("Scan an artifact in Skelda Repository")
      .Example("  skelda artifact scan start library/nginx:latest");

  auto opts = std::make_shared<ScanOptions>();
  auto start = cli::NewCommand("start [PROJECT/REPOSITORY:TAG|@DIGEST]");
  start->Short("Start a scan of an artifact")
      .Long(
          "Start a scan of an artifact in Skelda Repository.\n\n"
          "With --wait the command asks for the scan's status every --interval until the scan ends, then "
          "prints the number of vulnerabilities found, in all and per severity (with -o json or yaml, the "
          "summary record: artifact, scan_status, fail_on, passed and vulnerabilities). The exit status "
          "tells a failing gate (3) from a broken one (1).")
      .ExitStatus(0, "the scan was started; with --wait, it succeeded and found nothing at or above --fail-on")
      .ExitStatus(1,
                  "an error: a bad flag or argument (nothing is started), a failed request, a scan that ended with "
                  "Error or Stopped, or one that had not ended within --timeout")
      .ExitStatus(kGateFailedStatus, "with --wait: the scan found a vulnerability at or above the --fail-on severity")
      .Example(
          "  skelda artifact scan start library/nginx:latest\n"
          "  skelda artifact scan start library/nginx:latest --wait --fail-on critical\n"
          "  skelda artifact scan start library/nginx:latest --wait --fail-on high -o json");
  start->BoolFlag(&opts->wait, "wait", 0, false, "Wait for the scan to end and print its findings")
      .StringFlag(&opts->interval, "interval", 0, "2s", "With --wait: time between two status checks")
      .StringFlag(&opts->timeout, "timeout", 0, "10m", "With --wait: the longest time to wait for the scan")
      .StringFlag(&opts->fail_on, "fail-on", 0, "",
                  "With --wait: exit with status 3 on a vulnerability at or above this severity (low, medium, high, "
                  "critical)");
  start->FlagCompletions("fail-on", {"low", "medium", "high", "critical"});
  start->Run(RunWithChanged(opts, RunStartScan, kWaitFlags));

  auto stop = cli::NewCommand("stop [PROJECT/REPOSITORY:TAG|@DIGEST]");
  stop->Short("Stop a scan of an artifact")
      .Long("Stop a scan of an artifact in Skelda Repository")
      .Example("  skelda artifact scan stop library/nginx:latest");
  stop->Run(RunWith(std::make_shared<ArtifactOptions>(), RunStopScan));

  cmd->Add(std::move(start));
  cmd->Add(std::move(stop));
  return cmd;
}

}  // namespace skelda::cmd::artifact
