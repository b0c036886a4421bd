// `artifact tags list|delete|create`: the tags of one artifact.
#include "cmd/skelda/artifact/artifact.hpp"

#include "cmd/skelda/artifact/tags_create_view.hpp"
#include "cmd/skelda/artifact/tags_list_view.hpp"
#include "cmd/skelda/run/confirm.hpp"

namespace skelda::cmd::artifact {

namespace {

constexpr char kTagNameRequired[] = "tag name is required";

}  // namespace

Status RunListTags(CommandEnv& ctx, const ArtifactOptions& opts) {
  auto address = AddressFromArgs(ctx, opts.args);
  if (!address) return address.error();
  auto listed = ListTagsOf(ctx, *address);
  if (!listed) return Error::Wrap("failed to list tags", listed.error());
  return PrintResult(ctx, *listed, [&] { return ListTags(ctx.io, listed->Payload); });
}

Status RunDeleteTag(CommandEnv& ctx, const ArtifactOptions& opts) {
  if (opts.args.size() == 1) return Error(kTagNameRequired);
  auto address = AddressFromArgs(ctx, opts.args);
  if (!address) return address.error();
  std::string tag;
  if (!opts.args.empty()) {
    tag = opts.args[1];
    if (!tag.empty())
      SKELDA_TRY(cmd::ConfirmDeletion(
          ctx, opts.yes,
          "tag " + cmd::QuotedNames({tag}) + " of artifact " + cmd::QuotedNames({AddressText(*address)})));
  } else {
    auto chosen = GetTagFromUser(ctx, address->repo, address->project, address->reference);
    if (!chosen) return chosen.error();
    tag = *chosen;
  }
  if (tag.empty()) return Error(kTagNameRequired);
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to delete tag", api.error());
  if (Status deleted = Logged(sdk::client::DeleteTag(*api, RefOf(*address), tag), "Failed to delete tag",
                              "Tag deleted successfully: " + AddressText(*address) + ":" + tag);
      !deleted)
    return Error::Wrap("failed to delete tag", deleted.error());
  return Ok();
}

Status RunCreateTag(CommandEnv& ctx, const ArtifactOptions& opts) {
  if (opts.args.size() == 1) return Error(kTagNameRequired);
  auto address = AddressFromArgs(ctx, opts.args);
  if (!address) return address.error();
  std::string tag;
  if (!opts.args.empty()) {
    tag = opts.args[1];  // sent as typed; the server judges it
  } else {
    SKELDA_TRY(CreateTagView(ctx.io, tag));
  }
  if (tag.empty()) return Error(kTagNameRequired);
  auto api = ctx.Api();
  if (!api) return Error::Wrap("failed to create tag", api.error());
  sdk::models::Tag record;
  record.Name = tag;
  if (Status created = Logged(sdk::client::CreateTag(*api, RefOf(*address), record), "Failed to create tag",
                              "Tag created successfully: " + AddressText(*address) + ":" + tag);
      !created)
    return Error::Wrap("failed to create tag", created.error());
  return Ok();
}

std::unique_ptr<cli::Command> TagsCmd() {
  auto cmd = cli::NewCommand("tags");
  cmd->Short("Manage tags of an artifact").Example(" skelda artifact tags list <project>/<repository>/<reference>");

  auto list = cli::NewCommand("list");
  list->Short("List tags of an artifact").Example("skelda artifact tags list <project>/<repository>/<reference>");
  list->Run(RunWith(std::make_shared<ArtifactOptions>(), RunListTags));

  auto del = cli::NewCommand("delete");
  del->Short("Delete a tag of an artifact")
      .Example("skelda artifact tags delete <project>/<repository>/<reference> <tag>");
  auto del_opts = std::make_shared<ArtifactOptions>();
  cmd::YesFlag(*del, &del_opts->yes);
  del->Run(RunWith(del_opts, RunDeleteTag));

  auto create = cli::NewCommand("create");
  create->Short("Create a tag of an artifact")
      .Example("skelda artifact tags create <project>/<repository>/<reference> <tag>");
  create->Run(RunWith(std::make_shared<ArtifactOptions>(), RunCreateTag));

  cmd->Add(std::move(list));
  cmd->Add(std::move(del));
  cmd->Add(std::move(create));
  return cmd;
}

}  // namespace skelda::cmd::artifact
