// `artifact tags list|delete|create`: the tags of one artifact.
#include "cmd/skelda/artifact/artifact.hpp"

#include "cmd/skelda/artifact/tags_create_view.hpp"
#include "cmd/skelda/artifact/tags_list_view.hpp"
#include "cmd/skelda/run/confirm.hpp"

namespace skelda::cmd::artifact {

constexpr char kDeleteTagFailed[] = "failed to delete tag";
constexpr char kCreateTagFailed[] = "failed to create tag";

namespace {

// Lists, deletes and creates tags on a single artifact and wires those actions into one command
// group. Every body turns its arguments into an address first. Delete and create then need a tag
// name, taken from the second argument or asked of the user when no arguments were given. Both
// refuse an empty name before calling `ctx.Api()`, and wrap a failed request under one message.
constexpr char kTagNameRequired[] = "tag name is required";

}  // namespace

Status RunListTags(CommandEnv& ctx, const ArtifactOptions& opts) {
  SKELDA_ASSIGN_OR_RETURN(auto address, AddressFromArgs(ctx, opts.args));
  SKELDA_ASSIGN_OR_RETURN(auto listed, ListTagsOf(ctx, address), "failed to list tags");
  return PrintResult(ctx, listed, [&] { return ListTags(ctx.io, listed.Payload); });
}

Status RunDeleteTag(CommandEnv& ctx, const ArtifactOptions& opts) {
  if (opts.args.size() == 1) return Error(kTagNameRequired);
  SKELDA_ASSIGN_OR_RETURN(auto address, AddressFromArgs(ctx, opts.args));
  std::string tag;
  if (!opts.args.empty()) {
    tag = opts.args[1];
    if (!tag.empty())
      SKELDA_TRY(cmd::ConfirmDeletion(
          ctx, opts.yes,
          "tag " + cmd::QuotedNames({tag}) + " of artifact " + cmd::QuotedNames({AddressText(address)})));
  } else {
    SKELDA_ASSIGN_OR_RETURN(tag, GetTagFromUser(ctx, address.repo, address.project, address.reference));
  }
  if (tag.empty()) return Error(kTagNameRequired);
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kDeleteTagFailed);
  SKELDA_RETURN_IF_ERROR(Logged(ctx.io, sdk::client::DeleteTag(api, RefOf(address), tag), "Failed to delete tag",
                                "Tag deleted successfully: " + AddressText(address) + ":" + tag),
                         kDeleteTagFailed);
  return Ok();
}

Status RunCreateTag(CommandEnv& ctx, const ArtifactOptions& opts) {
  if (opts.args.size() == 1) return Error(kTagNameRequired);
  SKELDA_ASSIGN_OR_RETURN(auto address, AddressFromArgs(ctx, opts.args));
  std::string tag;
  if (!opts.args.empty()) {
    tag = opts.args[1];  // sent as typed; the server judges it
  } else {
    SKELDA_TRY(CreateTagView(ctx.io, tag));
  }
  if (tag.empty()) return Error(kTagNameRequired);
  SKELDA_ASSIGN_OR_RETURN(const ApiClient& api, ctx.Api(), kCreateTagFailed);
  sdk::models::Tag record;
  record.Name = tag;
  SKELDA_RETURN_IF_ERROR(Logged(ctx.io, sdk::client::CreateTag(api, RefOf(address), record), "Failed to create tag",
                                "Tag created successfully: " + AddressText(address) + ":" + tag),
                         kCreateTagFailed);
  return Ok();
}

std::unique_ptr<cli::Command> TagsCmd() {
  auto cmd = cli::NewCommand("tags");
  cmd->Short("Manage tags of an artifact").Example("  skelda artifact tags list library/nginx:latest");

  auto list = cli::NewCommand("list [PROJECT/REPOSITORY:TAG|@DIGEST]");
  list->Short("List tags of an artifact")
      .Example(
          "  skelda artifact tags list library/nginx:latest\n  skelda artifact tags list "
          "library/nginx@sha256:0123abcd...");
  list->Run(RunWith(std::make_shared<ArtifactOptions>(), RunListTags));

  auto del = cli::NewCommand("delete [PROJECT/REPOSITORY:TAG|@DIGEST [TAG]]");
  del->Short("Delete a tag of an artifact").Example("  skelda artifact tags delete library/nginx:latest v1.0");
  auto del_opts = std::make_shared<ArtifactOptions>();
  cmd::YesFlag(*del, &del_opts->yes);
  del->Run(RunWith(del_opts, RunDeleteTag));

  auto create = cli::NewCommand("create [PROJECT/REPOSITORY:TAG|@DIGEST [TAG]]");
  create->Short("Create a tag of an artifact").Example("  skelda artifact tags create library/nginx:latest v1.0");
  create->Run(RunWith(std::make_shared<ArtifactOptions>(), RunCreateTag));

  cmd->Add(std::move(list));
  cmd->Add(std::move(del));
  cmd->Add(std::move(create));
  return cmd;
}

}  // namespace skelda::cmd::artifact
