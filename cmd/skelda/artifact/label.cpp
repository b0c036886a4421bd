// `artifact label add|delete|list`: attach a label to one artifact, detach one, list them.
#include "cmd/skelda/artifact/artifact.hpp"

#include "cmd/skelda/lookup/label.hpp"
#include "cmd/skelda/run/confirm.hpp"
#include "cmd/skelda/run/errors.hpp"

namespace skelda::cmd::artifact {

namespace {

// The label named by the second argument (global labels, every page), else chosen from `choices`.
Result<int64_t> LabelIdOf(CommandEnv& ctx, const std::vector<std::string>& args,
                          const std::vector<sdk::models::Label>& choices) {
  if (args.size() == 2) {
    auto id = lookup::GetLabelIdByName(ctx, args[1]);
    if (!id) return cmd::WrapServerMsg("failed to get label id", id.error());
    return id;
  }
  return lookup::GetLabelIdFromUser(ctx, choices);
}

}  // namespace

Status RunAddArtifactLabel(CommandEnv& ctx, const ArtifactOptions& opts) {
  auto address = AddressFromArgs(ctx, opts.args);
  if (!address) return address.error();
  std::vector<sdk::models::Label> choices;
  if (opts.args.size() != 2) {
    SKELDA_TRY(ctx.io.NeedTerminal("the label", "pass the label name as the second argument"));
    auto listed = lookup::ListLabelChoices(ctx);
    if (!listed) return cmd::WrapServerMsg("failed to list labels", listed.error());
    choices = std::move(listed->Payload);
  }
  auto id = LabelIdOf(ctx, opts.args, choices);
  if (!id) return id.error();
  // The label record is sent whole; when it cannot be fetched the request has no body.
  std::optional<sdk::models::Label> label;
  if (auto api = ctx.Api())
    if (auto got = sdk::client::GetLabelByID(*api, *id)) label = std::move(got->Payload);
  auto api = ctx.Api();
  if (!api) return cmd::WrapServerMsg("failed to add label to artifact", api.error());
  if (auto added = sdk::client::AddLabel(*api, RefOf(*address), label); !added) {
    log::Error("Failed to set label on artifact: {}", added.error().Text());
    return cmd::WrapServerMsg("failed to add label to artifact", added.error());
  }
  *ctx.io.out << "Label '" << (label ? label->Name : "") << "' added to artifact " << AddressText(*address) << "\n"
              << std::flush;
  return Ok();
}

Status RunDeleteArtifactLabel(CommandEnv& ctx, const ArtifactOptions& opts) {
  auto address = AddressFromArgs(ctx, opts.args);
  if (!address) return address.error();
  std::vector<sdk::models::Label> attached;
  if (opts.args.size() != 2) {
    auto api = ctx.Api();
    if (!api) return cmd::WrapServerMsg("failed to get artifact info", api.error());
    auto got = sdk::client::GetArtifact(*api, RefOf(*address), {.with_label = true});
    if (!got) return cmd::WrapServerMsg("failed to get artifact info", got.error());
    if (got->Payload.Labels.empty()) {
      *ctx.io.out << "No labels found for artifact " << AddressText(*address) << "\n" << std::flush;
      return Ok();
    }
    attached = std::move(got->Payload.Labels);
  }
  auto id = LabelIdOf(ctx, opts.args, attached);
  if (!id) return id.error();
  if (opts.args.size() == 2)
    SKELDA_TRY(cmd::ConfirmDeletion(
        ctx, opts.yes,
        "label " + cmd::QuotedNames({opts.args[1]}) + " of artifact " + cmd::QuotedNames({AddressText(*address)})));
  auto api = ctx.Api();
  if (!api) return cmd::WrapServerMsg("failed to remove label from artifact", api.error());
  if (auto removed = sdk::client::RemoveLabel(*api, RefOf(*address), *id); !removed) {
    log::Error("Failed to remove label on artifact: {}", removed.error().Text());
    return cmd::WrapServerMsg("failed to remove label from artifact", removed.error());
  }
  *ctx.io.out << "Label removed successfully\n" << std::flush;
  return Ok();
}

Status RunListArtifactLabels(CommandEnv& ctx, const ArtifactOptions& opts) {
  auto address = AddressFromArgs(ctx, opts.args);
  if (!address) return address.error();
  auto api = ctx.Api();
  if (!api) return cmd::WrapServerMsg("failed to get info of an artifact", api.error());
  auto got = sdk::client::GetArtifact(*api, RefOf(*address), {.with_label = true});
  if (!got) return cmd::WrapServerMsg("failed to get info of an artifact", got.error());
  const auto& labels = got->Payload.Labels;
  if (labels.empty()) {
    *ctx.io.out << "No labels found for artifact " << AddressText(*address) << std::flush;
    return Ok();
  }
  return PrintResult(ctx, labels, [&] { return lookup::ListLabels(ctx.io, labels); });
}

std::unique_ptr<cli::Command> LabelCmd() {
  auto cmd = cli::NewCommand("label");
  cmd->Short("label command for artifacts")
      .Long("label command for artifact")
      .Example(
          "skelda artifact label add <project>/<repository>/<reference> <label name>\n"
          "skelda artifact label del <project>/<repository>/<reference> <label name>\n\t\t");

  auto add = cli::NewCommand("add");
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

  auto del = cli::NewCommand("delete");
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

  auto list = cli::NewCommand("list");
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
