// `artifact view`: one artifact as a one-row table, or its whole result with -o.
#include "cmd/skelda/artifact/artifact.hpp"

#include "cmd/skelda/artifact/list_view.hpp"


namespace skelda::cmd::artifact {

constexpr char kGetInfoOfAnArtifactFailed[] = "failed to get info of an artifact";

Status RunViewArtifact(Context& ctx, const ArtifactOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto address, AddressFromArgs(ctx, opts.args));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetInfoOfAnArtifactFailed);
  SKELDA_ASSIGN_OR_RETURN(auto got, sdk::client::GetArtifact(api, RefOf(address), {}), kGetInfoOfAnArtifactFailed);
  return PrintResult(ctx, got, [&] { return ListArtifacts(ctx.io, {got.Payload}); });
}

std::unique_ptr<cli::Command> ViewArtifactCommand() {
  auto cmd = cli::NewCommand("view");
  cmd->Short("Get information of an artifact")
      .Long("Get information of an artifact")
      .Example(
          "skelda artifact view <project>/<repository>:<tag> OR skelda artifact view "
          "<project>/<repository>@<digest>");
  cmd->Run(RunWith(std::make_shared<ArtifactOptions>(), RunViewArtifact));
  return cmd;
}

}  // namespace skelda::cmd::artifact
