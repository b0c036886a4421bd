// `artifact label add|delete|list`: attach a label to one artifact, detach one, list them.
#include "cmd/skelda/artifact/artifact.hpp"

#include "cmd/skelda/lookup/label.hpp"
#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/run/errors.hpp"

namespace skelda::cmd::artifact {

constexpr char kAddLabelToArtifactFailed[] = "failed to add label to artifact";
constexpr cmd::ServerWords kGetArtifactInfoFailed{"failed to get artifact info"};
constexpr char kRemoveLabelFromArtifactFailed[] = "failed to remove label from artifact";
constexpr cmd::ServerWords kGetInfoOfAnArtifactFailed{"failed to get info of an artifact"};

namespace {

// The label named by the second argument (global labels, every page), else chosen from `choices`.
Result<int64_t> LabelIdOf(CommandEnv& ctx, const std::vector<std::string>& args,
                          const std::vector<sdk::models::Label>& choices) {
  if (args.size() == 2) {
    SKELDA_ASSIGN_OR_RETURN(auto id, lookup::GetLabelIdByName(ctx, args[1]),
                            cmd::ServerWords{"failed to get label id"});
    return id;
  }
  return lookup::GetLabelIdFromUser(ctx, choices);
}

}  // namespace

Status RunAddArtifactLabel(CommandEnv& ctx, const ArtifactOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto address, AddressFromArgs(ctx, opts.args));
  std::vector<sdk::models::Label> choices;
  if (opts.args.size() != 2) {
    SKELDA_TRY(ctx.io.NeedTerminal("the label", "pass the label name as the second argument"));
    SKELDA_ASSIGN_OR_RETURN(auto listed, lookup::ListLabelChoices(ctx), cmd::ServerWords{"failed to list labels"});
    choices = std::move(listed);
  }
  SKELDA_ASSIGN_OR_RETURN(auto id, LabelIdOf(ctx, opts.args, choices));
  // The label record is sent whole; when it cannot be fetched the request has no body.
  std::optional<sdk::models::Label> label;
  if (auto api = ctx.Api())
    if (auto got = sdk::client::GetLabelByID(*api, id)) label = std::move(got->Payload);
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), cmd::ServerWords{kAddLabelToArtifactFailed});
  if (auto added = sdk::client::AddLabel(api, RefOf(address), label); !added) {
    log::Error("Failed to set label on artifact: {}", added.error().Text());
    return cmd::WrapServerMsg(kAddLabelToArtifactFailed, added.error());
  }
  *ctx.io.out << "Label '" << (label ? label->Name : "") << "' added to artifact " << AddressText(address) << "\n"
              << std::flush;
  return Ok();
}

Status RunDeleteArtifactLabel(CommandEnv& ctx, const ArtifactOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto address, AddressFromArgs(ctx, opts.args));
  std::vector<sdk::models::Label> attached;
  if (opts.args.size() != 2) {
    SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetArtifactInfoFailed);
    SKELDA_ASSIGN_OR_RETURN(auto got, sdk::client::GetArtifact(api, RefOf(address), {.with_label = true}),
                            kGetArtifactInfoFailed);
    if (got.Payload.Labels.empty()) {
      *ctx.io.out << "No labels found for artifact " << AddressText(address) << "\n" << std::flush;
      return Ok();
    }
    attached = std::move(got.Payload.Labels);
  }
  SKELDA_ASSIGN_OR_RETURN(auto id, LabelIdOf(ctx, opts.args, attached));
  if (opts.args.size() == 2)
    SKELDA_TRY(cmd::ConfirmDeletion(
        ctx, opts.yes,
        "label " + cmd::QuotedNames({opts.args[1]}) + " of artifact " + cmd::QuotedNames({AddressText(address)})));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), cmd::ServerWords{kRemoveLabelFromArtifactFailed});
  if (auto removed = sdk::client::RemoveLabel(api, RefOf(address), id); !removed) {
    log::Error("Failed to remove label on artifact: {}", removed.error().Text());
    return cmd::WrapServerMsg(kRemoveLabelFromArtifactFailed, removed.error());
  }
  *ctx.io.out << "Label removed successfully\n" << std::flush;
  return Ok();
}

Status RunListArtifactLabels(CommandEnv& ctx, const ArtifactOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto address, AddressFromArgs(ctx, opts.args));
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kGetInfoOfAnArtifactFailed);
  SKELDA_ASSIGN_OR_RETURN(auto got, sdk::client::GetArtifact(api, RefOf(address), {.with_label = true}),
                          kGetInfoOfAnArtifactFailed);
  const auto& labels = got.Payload.Labels;
  if (labels.empty()) {
    *ctx.io.out << "No labels found for artifact " << AddressText(address) << std::flush;
    return Ok();
  }
  return PrintResult(ctx, labels, [&] { return lookup::ListLabels(ctx.io, labels); });
}

std::unique_ptr<cli::Command> LabelCmd() {
  auto cmd = cli::NewCommand("label");
  cmd->Short("label command for artifacts")
      .Long("label command for artifact")
      .Example(
          "  skelda artifact label add library/nginx:latest stable\n"
          "  skelda artifact label del library/nginx:latest stable");

  auto add = cli::NewCommand("add [PROJECT/REPOSITORY:TAG|@DIGEST [LABEL_NAME]]");
  add->Short("Attach a label to an artifact in a Skelda project repository")
      .Long(
          "Attach an existing label to a specific artifact identified by <project>/<repository>:<reference>.\n"
          "You can specify the artifact and label directly as arguments, or interactively select them if "
          "arguments are omitted.\n\n"
          "Examples:\n"
          "  # Add a label to an artifact using project/repo:reference and label name\n"
          "  skelda artifact label add myproject/myrepo@sha256:abcdef1234567890 dev\n\n"
          "  # Prompt-based label selection for an artifact\n"
          "  skelda artifact label add library/nginx:1.21\n\n"
          "  # Fully interactive mode (prompt for everything)\n"
          "  skelda artifact label add\n")
      .Args(cli::ArgRule::MaximumN(2));
  add->Run(RunWith(std::make_shared<ArtifactOptions>(), RunAddArtifactLabel));

  auto del = cli::NewCommand("delete [PROJECT/REPOSITORY:TAG|@DIGEST [LABEL_NAME]]");
  del->Aliases({"del"})
      .Short("Detach a label from an artifact in a Skelda project repository")
      .Long(
          "Remove an existing label from a specific artifact identified by <project>/<repository>:<reference>.\n"
          "You can provide the artifact and label name as arguments, or choose them interactively if not "
          "specified.\n\n"
          "Examples:\n"
          "  # Remove a label by specifying artifact and label name\n"
          "  skelda artifact label delete library/nginx:latest stable\n\n"
          "  # Prompt-based label selection for a specific artifact\n"
          "  skelda artifact label del library/nginx:1.21\n\n"
          "  # Fully interactive mode (prompt for project, repo, reference, and label)\n"
          "  skelda artifact label delete\n\n"
          "  # Remove a label from an artifact identified by digest\n"
          "  skelda artifact label del myproject/myrepo@sha256:abcdef1234567890 qa-label");
  auto del_opts = std::make_shared<ArtifactOptions>();
  cmd::YesFlag(*del, &del_opts->yes);
  del->Run(RunWith(del_opts, RunDeleteArtifactLabel));

  auto list = cli::NewCommand("list [PROJECT/REPOSITORY:TAG|@DIGEST]");
  list->Short("Display labels attached to a specific artifact")
      .Long(
          "This command lists all labels currently associated with a specific artifact in a Skelda project "
          "repository.\n"
          "You can provide the artifact reference in the format <project>/<repository>:<reference> (where "
          "reference is either a tag or a digest).\n"
          "If the reference is not provided as an argument, the command will prompt you to select the project, "
          "repository, and artifact.\n\n"
          "Supports output formatting such as JSON or YAML using the --output (-o) flag.")
      .Example(
          "  # List labels for a tagged artifact\n"
          "  skelda artifact label list library/nginx:latest\n\n"
          "  # List labels for an artifact by digest\n"
          "  skelda artifact label list myproject/myrepo@sha256:abc123...\n\n"
          "  # Prompt-based interactive selection of artifact\n"
          "  skelda artifact label list\n\n"
          "  # Output in JSON format\n"
          "  skelda artifact label list library/nginx:1.21 -o json")
      .Args(cli::ArgRule::MaximumN(1));
  list->Run(RunWith(std::make_shared<ArtifactOptions>(), RunListArtifactLabels));

  cmd->Add(std::move(add));
  cmd->Add(std::move(del));
  cmd->Add(std::move(list));
  return cmd;
}

}  // namespace skelda::cmd::artifact
