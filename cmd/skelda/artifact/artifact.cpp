// The `artifact` group command, the artifact address its subcommands share, and the artifact and
// tag pickers.
#include "cmd/skelda/artifact/artifact.hpp"

#include "cmd/skelda/lookup/project.hpp"
#include "cmd/skelda/lookup/repository.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/run/parse.hpp"
#include "cmd/skelda/run/pick.hpp"

namespace skelda::cmd::artifact {

constexpr cmd::ServerWords kListArtifactsFailed{"failed to list artifacts"};

// Builds the `artifact` command from its subcommands and settles which artifact they act on.
// AddressFromArgs takes the address from the first argument, or else has the user choose a
// project, a repository and an artifact, each choice narrowing the next listing. The artifact and
// tag pickers hand Pick their wording and a function that fetches the records. Failures travel
// back as Result errors, and nothing is kept between calls.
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

Result<ArtifactAddress> AddressFromArgs(CommandEnv& ctx, const std::vector<std::string>& args) {
  if (!args.empty()) {
    SKELDA_ASSIGN_OR_RETURN(auto parsed, cmd::ParseProjectRepoReference(args[0]),
                            "failed to parse project/repo/reference");
    if (parsed.reference.empty()) return Error("Invalid artifact reference format: " + args[0]);
    return parsed;
  }
  SKELDA_ASSIGN_OR_RETURN(auto project, lookup::GetProjectNameFromUser(ctx),
                          cmd::ServerWords{"failed to get project name"});
  SKELDA_ASSIGN_OR_RETURN(auto repo, lookup::GetRepoNameFromUser(ctx, project));
  SKELDA_ASSIGN_OR_RETURN(auto reference, GetReferenceFromUser(ctx, repo, project));
  return ArtifactAddress{.project = project, .repo = repo, .reference = reference};
}

Result<std::string> GetReferenceFromUser(const CommandEnv& ctx, const std::string& repo_name,
                                         const std::string& project_name) {
  static constexpr PickWords kWords{.what = "the artifact",
                                  .pass = "pass it as an argument: <project>/<repository>:<tag>",
                                  .title = "Artifact",
                                  .none_chosen = kNoArtifactSelected};
  return Pick<std::string>(ctx.io, kWords, [&]() -> Result<PickRecords<std::string>> {
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kListArtifactsFailed);
    SKELDA_ASSIGN_OR_RETURN(auto listed, sdk::client::ListAllArtifacts(api, project_name, repo_name),
                            kListArtifactsFailed);
    return PickRecordsOf<std::string>(listed, [](const auto& a) { return std::pair{a.Digest, a.Digest}; });
  });
}

Result<std::string> GetTagFromUser(const CommandEnv& ctx, const std::string& repo_name, const std::string& project_name,
                                   const std::string& reference) {
  static constexpr PickWords kWords{.what = "the tag",
                                  .pass = "pass it as the second argument",
                                  .title = "Tag",
                                  .none_chosen = kNoTagSelected};
  return Pick<std::string>(ctx.io, kWords, [&]() -> Result<PickRecords<std::string>> {
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), "failed to list tags");
    SKELDA_ASSIGN_OR_RETURN(
        auto listed,
        sdk::client::ListAllTags(api, RefOf({.project = project_name, .repo = repo_name, .reference = reference})),
        cmd::ServerWords{"failed to list tags"});
    return PickRecordsOf<std::string>(listed, [](const auto& t) { return std::pair{t.Name, t.Name}; });
  });
}

// The separator is "@" even when the reference is a tag, so p, r and latest give "p/r@latest".
std::string AddressText(const ArtifactAddress& a) { return a.project + "/" + a.repo + "@" + a.reference; }

Result<sdk::client::ListResponse<sdk::models::Tag>> ListTagsOf(const CommandEnv& ctx, const ArtifactAddress& address) {
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api());
  auto listed = sdk::client::ListTags(api, RefOf(address));
  if (!listed) log::Error("Failed to list tags: {}", listed.error().Text());
  return listed;
}

}  // namespace skelda::cmd::artifact
