// Artifact wrappers.
#include "cmd/skelda/artifact/artifact_calls.hpp"

#include "core/log.hpp"
#include "sdk/v2.0/artifact.hpp"
#include "cmd/skelda/run/client.hpp"

namespace skelda::cmd::artifact {

namespace client = sdk::client;
namespace models = sdk::models;

namespace {

// Sends artifact, tag and label requests through a Client, one request per call. Each wrapper
// first calls client.Use() and returns its error at once, before anything is sent or logged;
// otherwise it passes the context and API it got on to the sdk function. Listing and viewing
// return the sdk's response, while changes are reduced to a Status. Most changes log both outcomes
// through Logged; the label calls log failures only.
client::ArtifactRef RefOf(const ArtifactAddress& a) {
  return {.project = a.project, .repository = a.repo, .reference = a.reference};
}

// Logs the failure or the success line of a change and returns its status.
template <typename R>
Status Logged(const Result<R>& done, const char* failure, const std::string& success) {
  // Only success or failure is looked at; whatever the response holds is dropped, as callers get a
  // bare Status.
  if (!done) {
    log::Error("{}: {}", failure, done.error().Text());
    return done.error();
  }
  log::Info("{}", success);
  return Ok();
}

// Used in log text only. "@" stands before tags and digests alike.
std::string Where(const ArtifactAddress& a) { return a.project + "/" + a.repo + "@" + a.reference; }

}  // namespace

Result<ListArtifactsOK> ListArtifact(const Client& client, const std::string& project, const std::string& repo,
                                     const ListFlags& flags) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  // The names refer into cc, so cc has to stay alive until the request returns. The other wrappers
  // follow the same pattern.
  auto& [ctx, api] = *cc;
  return client::ListArtifacts(*api, project, repo,
                               {.Page = flags.Page, .PageSize = flags.PageSize, .Q = flags.Q, .Sort = flags.Sort}, ctx);
}

Result<GetArtifactOK> ViewArtifact(const Client& client, const ArtifactAddress& address, bool with_label) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // A failure is returned without a log line, as in ListArtifact, so reporting it is up to the
  // caller.
  return client::GetArtifact(*api, RefOf(address), with_label, ctx);
}

Status DeleteArtifact(const Client& client, const ArtifactAddress& address) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // The request runs while the arguments of Logged are evaluated. The success text is therefore
  // built even when the deletion fails, but it is logged only when it succeeds.
  return Logged(client::DeleteArtifact(*api, RefOf(address), ctx), "Failed to delete artifact",
                "Artifact deleted successfully: " + Where(address));
}

Status StartScanArtifact(const Client& client, const ArtifactAddress& address) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // Success means that the request to start the scan went through; it says nothing about the
  // scan's end or its findings.
  return Logged(client::ScanArtifact(*api, RefOf(address), ctx), "Failed to start scan",
                "Scan started successfully: " + Where(address));
}

Status StopScanArtifact(const Client& client, const ArtifactAddress& address) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return Logged(client::StopScanArtifact(*api, RefOf(address), ctx), "Failed to stop scan",
                "Scan stopped successfully: " + Where(address));
}

Result<ListTagsOK> ListTags(const Client& client, const ArtifactAddress& address) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto listed = client::ListTags(*api, RefOf(address), ctx);
  // Unlike the other reads, this one logs its failure, and it still returns the error, so a caller
  // that logs it again will repeat it.
  if (!listed) log::Error("Failed to list tags: {}", listed.error().Text());
  return listed;
}

Status CreateTag(const Client& client, const ArtifactAddress& address, const std::string& tag_name) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  models::Tag tag;
  // Only the name is filled in; the other fields of the tag go out with their defaults.
  tag.Name = tag_name;
  return Logged(client::CreateTag(*api, RefOf(address), tag, ctx), "Failed to create tag",
                "Tag created successfully: " + Where(address) + ":" + tag_name);
}

Status DeleteTag(const Client& client, const ArtifactAddress& address, const std::string& tag_name) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // The tag name is a separate argument, and the address says which artifact it belongs to. For p,
  // r, sha256:ab and v1 the success line ends in "p/r@sha256:ab:v1".
  return Logged(client::DeleteTag(*api, RefOf(address), tag_name, ctx), "Failed to delete tag",
                "Tag deleted successfully: " + Where(address) + ":" + tag_name);
}

Status AddLabelArtifact(const Client& client, const ArtifactAddress& address,
                        const std::optional<models::Label>& label) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // The optional is handed on as it is, so an absent label isn't caught here and the request is
  // still made.
  auto added = client::AddLabel(*api, RefOf(address), label, ctx);
  if (!added) {
    log::Error("Failed to set label on artifact: {}", added.error().Text());
    return added.error();
  }
  // Success is silent, so a caller that wants to confirm the change has to print its own message.
  return Ok();
}

Status RemoveLabelArtifact(const Client& client, const ArtifactAddress& address, int64_t label_id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // Removal goes by the label's numeric id, while adding sends the label record, so a caller that
  // has only a name must look up the id first.
  auto removed = client::RemoveLabel(*api, RefOf(address), label_id, ctx);
  if (!removed) {
    log::Error("Failed to remove label on artifact: {}", removed.error().Text());
    return removed.error();
  }
  return Ok();
}

}  // namespace skelda::cmd::artifact
