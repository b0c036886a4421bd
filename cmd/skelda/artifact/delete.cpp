// `artifact delete`: one artifact; prints nothing.
#include "cmd/skelda/artifact/artifact.hpp"

#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/run/errors.hpp"

namespace skelda::cmd::artifact {

constexpr cmd::ServerWords kDeleteAnArtifactFailed{"failed to delete an artifact"};

Status RunDeleteArtifact(CommandEnv& ctx, const ArtifactOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto address, AddressFromArgs(ctx, opts.args));
  if (!opts.args.empty())
    SKELDA_TRY(cmd::ConfirmDeletion(ctx, opts.yes, "artifact " + cmd::QuotedNames({AddressText(address)})));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kDeleteAnArtifactFailed);
  SKELDA_RETURN_IF_ERROR(Logged(ctx.io, sdk::client::DeleteArtifact(api, RefOf(address)), "Failed to delete artifact",
                                "Artifact deleted successfully: " + AddressText(address)),
                         kDeleteAnArtifactFailed);
  return Ok();
}

std::unique_ptr<cli::Command> DeleteArtifactCommand() {
  auto cmd = cli::NewCommand("delete [PROJECT/REPOSITORY:TAG|@DIGEST]");
  cmd->Short("delete an artifact")
      .Example(
          "  skelda artifact delete library/nginx:1.25\n  skelda artifact delete library/nginx@sha256:0123abcd... "
          "--yes")
      .Args(cli::ArgRule::MaximumN(1));
  auto opts = std::make_shared<ArtifactOptions>();
  cmd::YesFlag(*cmd, &opts->yes);
  cmd->Run(RunWith(opts, RunDeleteArtifact));
  return cmd;
}

}  // namespace skelda::cmd::artifact
