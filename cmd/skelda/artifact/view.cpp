// `artifact view`: one artifact as a one-row table, or its whole result with -o.
#include "cmd/skelda/artifact/artifact.hpp"

#include "cmd/skelda/artifact/list_view.hpp"


namespace skelda::cmd::artifact {

Status RunViewArtifact(CommandEnv& ctx, const ArtifactOptions& opts) {
  auto address = AddressFromArgs(ctx, opts.args);
  if (!address) return address.error();
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to get info of an artifact", api.error());
  auto got = sdk::client::GetArtifact(*api, RefOf(*address), {});
  if (!got) return Error::Wrap("failed to get info of an artifact", got.error());
  return PrintResult(ctx, *got, [&] { return ListArtifacts(ctx.io, {got->Payload}); });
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
