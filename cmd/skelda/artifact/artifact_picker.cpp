// The artifact and tag pickers.
#include "cmd/skelda/artifact/artifact_picker.hpp"

#include "cmd/skelda/artifact/artifact_calls.hpp"
#include "cmd/skelda/run/errors.hpp"
#include "cmd/skelda/artifact/picker_view.hpp"
#include "cmd/skelda/artifact/tags_picker_view.hpp"

namespace skelda::cmd::artifact {

// Turns a server listing into the one string the user picks: an artifact's digest in the first
// function, a tag name in the second. Both go through the same steps, and their order matters: the
// terminal check comes first, so a run that cannot prompt ends before any request. A failed
// listing gets a prefix, while an error from the list view is passed on unchanged.
Result<std::string> GetReferenceFromUser(const cmd::CommandContext& ctx, const std::string& repo_name,
                                         const std::string& project_name) {
  SKELDA_TRY(ctx.io.NeedTerminal("the artifact", "pass it as an argument: <project>/<repository>:<tag>"));
  auto listed = cmd::artifact::ListArtifact(ctx.client, project_name, repo_name);
  if (!listed) return cmd::WrapServerMsg("failed to list artifacts", listed.error());
  auto digest = cmd::artifact::ArtifactList(ctx.io, listed->Payload);
  if (!digest) return digest.error();
  // No value and an empty string both count as no choice, so a caller gets either a non-empty
  // digest or an error.
  if (!*digest || (*digest)->empty()) return Error(kNoArtifactSelected, ErrorKind::kAborted);
  return **digest;
}

Result<std::string> GetTagFromUser(const cmd::CommandContext& ctx, const std::string& repo_name,
                                   const std::string& project_name, const std::string& reference) {
  SKELDA_TRY(ctx.io.NeedTerminal("the tag", "pass it as the second argument"));
  auto listed = cmd::artifact::ListTags(ctx.client, {.project = project_name, .repo = repo_name, .reference = reference});
  if (!listed) return cmd::WrapServerMsg("failed to list tags", listed.error());
  auto name = cmd::artifact::TagList(ctx.io, listed->Payload);
  if (!name) return name.error();
  if (!*name || (*name)->empty()) return Error(kNoTagSelected, ErrorKind::kAborted);
  return **name;
}

}  // namespace skelda::cmd::artifact
