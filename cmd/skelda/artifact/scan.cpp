// `artifact scan start|stop`: start or stop the vulnerability scan of one artifact; print nothing.
#include "cmd/skelda/artifact/artifact.hpp"

namespace skelda::cmd::artifact {

Status RunStartScan(Context& ctx, const ArtifactOptions& opts) {
  auto address = AddressFromArgs(ctx, opts.args);
  if (!address) return address.error();
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to start scan of artifact", api.error());
  if (Status started = Logged(sdk::client::ScanArtifact(*api, RefOf(*address)), "Failed to start scan",
                              "Scan started successfully: " + AddressText(*address));
      !started)
    return Error::Wrap("failed to start scan of artifact", started.error());
  return Ok();
}

Status RunStopScan(Context& ctx, const ArtifactOptions& opts) {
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

  auto start = cli::NewCommand("start");
  start->Short("Start a scan of an artifact")
      .Long("Start a scan of an artifact in Skelda Repository")
      .Example("skelda artifact scan start <project>/<repository>/<reference>");
  start->Run(RunWith(std::make_shared<ArtifactOptions>(), RunStartScan));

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
