// `artifact view`: one artifact as a one-row table, or its whole result with -o.
#include "cmd/skelda/artifact/artifact.hpp"

#include "cmd/skelda/artifact/list_view.hpp"


namespace skelda::cmd::artifact {

constexpr char kGetInfoOfAnArtifactFailed[] = "failed to get info of an artifact";

Status RunViewArtifact(CommandEnv& ctx, const ArtifactOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto address, AddressFromArgs(ctx, opts.args));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetInfoOfAnArtifactFailed);
  // The scan overview fills the vulnerability column, as in `artifact list`.
  SKELDA_ASSIGN_OR_RETURN(auto got, sdk::client::GetArtifact(api, RefOf(address), {.with_scan_overview = true}),
                          kGetInfoOfAnArtifactFailed);
  return PrintResult(ctx, got, [&] { return ListArtifacts(ctx.io, {got.Payload}); });
}

std::unique_ptr<cli::Command> ViewArtifactCommand() {
  auto cmd = cli::NewCommand("view [PROJECT/REPOSITORY:TAG|@DIGEST]");
  cmd->Short("Get information of an artifact")
      .Long("Get information of an artifact")
      .Example("  skelda artifact view library/nginx:latest\n  skelda artifact view library/nginx@sha256:0123abcd...");
  cmd->Run(RunWith(std::make_shared<ArtifactOptions>(), RunViewArtifact));
  return cmd;
}

}  // namespace skelda::cmd::artifact
