// `artifact scan start|stop`: start or stop the vulnerability scan of one artifact. With --wait,
// start waits for the scan to end, prints its findings on one line and fails on a scan that did
// not succeed or found anything at or above --fail-on.
#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "cmd/skelda/artifact/artifact.hpp"
#include "core/text.hpp"
#include "tui/progress.hpp"

namespace skelda::cmd::artifact {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Severities from the least to the most severe, as the scan summary names them.
constexpr std::array<const char*, 4> kSeverities = {"Low", "Medium", "High", "Critical"};

// The flags that only --wait uses.
struct WaitFlag {
  const char* name;
};
constexpr WaitFlag kWaitFlags[] = {{"interval"}, {"timeout"}, {"fail-on"}};

// What --wait was told, read before anything is sent.
struct Wait {
  milliseconds interval;
  milliseconds timeout;
  int fail_on = -1;  // index into kSeverities; -1: no gate
};

Result<Wait> ReadWait(const ScanOptions& opts) {
  if (!opts.wait) {
    for (const auto& f : kWaitFlags)
      if (opts.changed.contains(f.name)) return Error(std::string("--") + f.name + " needs --wait");
    return Wait{};
  }
  Wait w;
  auto interval = core::ParseDuration(opts.interval);
  if (!interval) return Error("invalid --interval \"" + opts.interval + "\": give a duration such as 2s or 500ms");
  auto timeout = core::ParseDuration(opts.timeout);
  if (!timeout) return Error("invalid --timeout \"" + opts.timeout + "\": give a duration such as 10m or 90s");
  w.interval = *interval;
  w.timeout = *timeout;
  if (!opts.fail_on.empty()) {
    const std::string wanted = core::AsciiLower(opts.fail_on);
    for (size_t i = 0; i < kSeverities.size(); ++i)
      if (core::AsciiLower(kSeverities[i]) == wanted) w.fail_on = static_cast<int>(i);
    if (w.fail_on < 0) return Error("invalid --fail-on \"" + opts.fail_on + "\": use low, medium, high or critical");
  }
  return w;
}

// The report of the artifact's scan: the preferred report type, else the first one given.
const sdk::models::NativeReportSummary* ReportOf(const sdk::models::Artifact& a) {
  if (a.ScanOverview.empty()) return nullptr;
  auto it = a.ScanOverview.find(sdk::client::kVulnerabilityReport);
  return &(it != a.ScanOverview.end() ? it : a.ScanOverview.begin())->second;
}

int64_t CountOf(const sdk::models::VulnerabilitySummary& s, const char* severity) {
  auto it = s.Summary.find(severity);
  return it == s.Summary.end() ? 0 : it->second;
}

// "library/nginx@latest: 11 vulnerabilities (critical 1, high 3, medium 5, low 2, unknown 0)"
std::string FindingsLine(const std::string& address, const sdk::models::VulnerabilitySummary& s) {
  std::string out =
      address + ": " + std::to_string(s.Total) + (s.Total == 1 ? " vulnerability (" : " vulnerabilities (");
  for (auto it = kSeverities.rbegin(); it != kSeverities.rend(); ++it)
    out += core::AsciiLower(*it) + " " + std::to_string(CountOf(s, *it)) + ", ";
  return out + "unknown " + std::to_string(CountOf(s, "Unknown")) + ")";
}

// Polls the artifact until its scan has a final status, then judges it.
Status WaitForScan(CommandEnv& ctx, const ArtifactAddress& address, const Wait& wait, const std::string& timeout_text) {
  const std::string name = AddressText(address);
  const auto deadline = Clock::now() + wait.timeout;
  tui::ProgressLine progress(ctx.io, "Scanning " + name, "%");
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to get the scan status", api.error());
  const sdk::client::ArtifactDetails details{.with_scan_overview = true};
  for (;;) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left <= milliseconds(0)) break;
    auto got = sdk::client::GetArtifact(*api, RefOf(address), details, {.timeout = left});
    if (!got) {
      if (Clock::now() >= deadline) break;
      return Error::Wrap("failed to get the scan status", got.error());
    }
    const auto* report = ReportOf(got->Payload);
    const std::string status = report ? report->ScanStatus : "";
    if (status == "Success") {
      progress.Done();
      const sdk::models::VulnerabilitySummary summary = report->Summary.value_or(sdk::models::VulnerabilitySummary{});
      *ctx.io.out << FindingsLine(name, summary) << "\n" << std::flush;
      if (wait.fail_on < 0) return Ok();
      int64_t at_or_above = 0;
      for (size_t i = static_cast<size_t>(wait.fail_on); i < kSeverities.size(); ++i)
        at_or_above += CountOf(summary, kSeverities[i]);
      if (at_or_above == 0) return Ok();
      return Error(std::to_string(at_or_above) + (at_or_above == 1 ? " vulnerability" : " vulnerabilities") +
                   " at or above " + core::AsciiLower(kSeverities[static_cast<size_t>(wait.fail_on)]) + " in " + name);
    }
    if (status == "Error" || status == "Stopped") {
      progress.Done();
      return Error("the scan of " + name + " ended with status " + status);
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
  auto wait = ReadWait(opts);
  if (!wait) return wait.error();
  auto address = AddressFromArgs(ctx, opts.args);
  if (!address) return address.error();
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to start scan of artifact", api.error());
  if (Status started = Logged(sdk::client::ScanArtifact(*api, RefOf(*address)), "Failed to start scan",
                              "Scan started successfully: " + AddressText(*address));
      !started)
    return Error::Wrap("failed to start scan of artifact", started.error());
  if (!opts.wait) return Ok();
  return WaitForScan(ctx, *address, *wait, opts.timeout);
}

Status RunStopScan(CommandEnv& ctx, const ArtifactOptions& opts) {
  auto address = AddressFromArgs(ctx, opts.args);
  if (!address) return address.error();
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to stop scan of artifact", api.error());
  if (Status stopped = Logged(sdk::client::StopScanArtifact(*api, RefOf(*address)), "Failed to stop scan",
                              "Scan stopped successfully: " + AddressText(*address));
      !stopped)
    return Error::Wrap("failed to stop scan of artifact", stopped.error());
  return Ok();
}

std::unique_ptr<cli::Command> ScanArtifactCommand() {
  auto cmd = cli::NewCommand("scan");
  cmd->Short("Scan an artifact")
      .Long("Scan an artifact in Skelda Repository")
      .Example("skelda artifact scan start <project>/<repository>/<reference>");

  auto opts = std::make_shared<ScanOptions>();
  auto start = cli::NewCommand("start");
  start->Short("Start a scan of an artifact")
      .Long(
          "Start a scan of an artifact in Skelda Repository.\n\n"
          "With --wait the command asks for the scan's status every --interval until the scan ends, then "
          "prints the number of vulnerabilities found, in all and per severity. It exits with status 1 when "
          "the scan ends with Error or Stopped, when it has not ended within --timeout, or when --fail-on is "
          "given and a vulnerability at or above that severity was found.")
      .Example(
          "skelda artifact scan start <project>/<repository>/<reference>\n"
          "skelda artifact scan start library/nginx:latest --wait --fail-on critical");
  start->BoolFlag(&opts->wait, "wait", 0, false, "Wait for the scan to end and print its findings")
      .StringFlag(&opts->interval, "interval", 0, "2s", "With --wait: time between two status checks")
      .StringFlag(&opts->timeout, "timeout", 0, "10m", "With --wait: the longest time to wait for the scan")
      .StringFlag(&opts->fail_on, "fail-on", 0, "",
                  "With --wait: exit with status 1 on a vulnerability at or above this severity (low, medium, high, "
                  "critical)");
  start->FlagCompletions("fail-on", {"low", "medium", "high", "critical"});
  start->Run(RunWithChanged(opts, RunStartScan, kWaitFlags));

  auto stop = cli::NewCommand("stop");
  stop->Short("Stop a scan of an artifact")
      .Long("Stop a scan of an artifact in Skelda Repository")
      .Example("skelda artifact scan stop <project>/<repository>/<reference>");
  stop->Run(RunWith(std::make_shared<ArtifactOptions>(), RunStopScan));

  cmd->Add(std::move(start));
  cmd->Add(std::move(stop));
  return cmd;
}

}  // namespace skelda::cmd::artifact
