// `artifact delete`: one artifact; prints nothing.
#include "cmd/skelda/artifact/artifact.hpp"

#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/run/errors.hpp"

namespace skelda::cmd::artifact {

Status RunDeleteArtifact(CommandEnv& ctx, const ArtifactOptions& opts) {
  auto address = AddressFromArgs(ctx, opts.args);
  if (!address) return address.error();
  if (!opts.args.empty())
    SKELDA_TRY(cmd::ConfirmDeletion(ctx, opts.yes, "artifact " + cmd::QuotedNames({AddressText(*address)})));
  auto api = ctx.Api();
  if (!api) return cmd::WrapServerMsg("failed to delete an artifact", api.error());
  if (Status deleted = Logged(sdk::client::DeleteArtifact(*api, RefOf(*address)), "Failed to delete artifact",
                              "Artifact deleted successfully: " + AddressText(*address));
      !deleted)
    return cmd::WrapServerMsg("failed to delete an artifact", deleted.error());
  return Ok();
}

std::unique_ptr<cli::Command> DeleteArtifactCommand() {
  auto cmd = cli::NewCommand("delete");
  cmd->Short("delete an artifact").Args(cli::ArgRule::MaximumN(1));
  auto opts = std::make_shared<ArtifactOptions>();
  cmd::YesFlag(*cmd, &opts->yes);
  cmd->Run(RunWith(opts, RunDeleteArtifact));
  return cmd;
}

}  // namespace skelda::cmd::artifact
