// The `artifact` group command and the artifact address its subcommands share.
#include "cmd/skelda/artifact/artifact.hpp"

#include "cmd/skelda/artifact/artifact_picker.hpp"
#include "cmd/skelda/project/project_picker.hpp"
#include "cmd/skelda/repository/repository_picker.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/parse.hpp"

namespace skelda::cmd::artifact {

std::unique_ptr<cli::Command> Artifact() {
  auto cmd = cli::NewCommand("artifact");
  cmd->Short("Manage artifacts").Long("Manage artifacts in Skelda Repository").Example("  skelda artifact list");
  cmd->Add(ListArtifactCommand());
  cmd->Add(ViewArtifactCommand());
  cmd->Add(DeleteArtifactCommand());
  cmd->Add(ScanArtifactCommand());
  cmd->Add(TagsCmd());
  cmd->Add(LabelCmd());
  return cmd;
}

Result<cmd::artifact::ArtifactAddress> AddressFromArgs(Context& ctx, const std::vector<std::string>& args) {
  if (!args.empty()) {
    auto parsed = cmd::ParseProjectRepoReference(args[0]);
    if (!parsed) return Error::Wrap("failed to parse project/repo/reference", parsed.error());
    if (parsed->reference.empty()) return Error("Invalid artifact reference format: " + args[0]);
    return parsed;
  }
  auto project = cmd::project::GetProjectNameFromUser(ctx);
  if (!project) return cmd::WrapServerMsg("failed to get project name", project.error());
  auto repo = cmd::repository::GetRepoNameFromUser(ctx, *project);
  if (!repo) return repo.error();
  auto reference = cmd::artifact::GetReferenceFromUser(ctx, *repo, *project);
  if (!reference) return reference.error();
  return cmd::artifact::ArtifactAddress{.project = *project, .repo = *repo, .reference = *reference};
}

std::string AddressText(const cmd::artifact::ArtifactAddress& a) { return a.project + "/" + a.repo + "@" + a.reference; }

}  // namespace skelda::cmd::artifact
