// The JSON codecs of the artifact models, compiled once here.
// Artifact operations.
#include "sdk/v2.0/artifact.hpp"

#include "sdk/v2.0/client/paging.hpp"
#include "sdk/v2.0/models/codec.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
// Turns typed artifact calls into requests: a Params object collects path values, query, headers
// and body, and Call sends it with the matching Operation. RepoParams fills the two placeholders
// shared by the paths, and ArtifactParams adds the reference for calls about one artifact.
// Failures travel back to the caller as values inside the Result. The functions keep no state of
// their own between calls; the API object to talk to is passed in.
SKELDA_CODEC(Tag)
SKELDA_CODEC(Artifact)

namespace skelda::sdk::client {

namespace {

// The keys must match the placeholders in the operation paths letter for letter; a placeholder
// left unfilled makes the call fail.
Params RepoParams(const std::string& project, const std::string& repository) {
  return Params().Path("project_name", project).Path("repository_name", repository);
}

// Adds the third value, which fills {reference}; ListArtifacts stays with RepoParams because its
// path has no such placeholder.
Params ArtifactParams(const ArtifactRef& ref) {
  return RepoParams(ref.project, ref.repository).Path("reference", ref.reference);
}

// The scan overview, when asked for: its query parameter and the report types.
Params& WithScanOverview(Params& params, const ArtifactDetails& details) {
  // The query flag and the header go together; when the overview is not asked for, neither is
  // added and the params pass through unchanged.
  if (details.with_scan_overview)
    params.QueryBool("with_scan_overview", true).Header("X-Accept-Vulnerabilities", kAcceptVulnerabilities);
  return params;
}

}  // namespace

Result<ListResponse<models::Artifact>> ListArtifacts(const SkeldaAPI& api, const std::string& project,
                                                     const std::string& repository, const PageQuery& params,
                                                     const ArtifactDetails& details, const CallOptions& ctx) {
  Params p = RepoParams(project, repository);
  return Call<ListResponse<models::Artifact>>(api, kListArtifacts, WithScanOverview(p.Paging(params), details), ctx);
}

Result<std::vector<models::Artifact>> ListAllArtifacts(const SkeldaAPI& api, const std::string& project,
                                                       const std::string& repository, const CallOptions& ctx) {
  return ListAll<models::Artifact>(api, kListArtifacts, RepoParams(project, repository), ctx);
}

Result<Response<models::Artifact>> GetArtifact(const SkeldaAPI& api, const ArtifactRef& ref,
                                               const ArtifactDetails& details, const CallOptions& ctx) {
  Params p = ArtifactParams(ref);
  p.QueryBool("with_label", details.with_label);
  return Call<Response<models::Artifact>>(api, kGetArtifact, WithScanOverview(p, details), ctx);
}

Result<EmptyResponse> DeleteArtifact(const SkeldaAPI& api, const ArtifactRef& ref, const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kDeleteArtifact, ArtifactParams(ref), ctx);
}

Result<EmptyResponse> ScanArtifact(const SkeldaAPI& api, const ArtifactRef& ref, const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kScanArtifact, ArtifactParams(ref), ctx);
}

Result<EmptyResponse> StopScanArtifact(const SkeldaAPI& api, const ArtifactRef& ref, const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kStopScanArtifact, ArtifactParams(ref), ctx);
}

Result<ListResponse<models::Tag>> ListTags(const SkeldaAPI& api, const ArtifactRef& ref, const CallOptions& ctx) {
  return Call<ListResponse<models::Tag>>(api, kListTags, ArtifactParams(ref), ctx);
}

Result<std::vector<models::Tag>> ListAllTags(const SkeldaAPI& api, const ArtifactRef& ref, const CallOptions& ctx) {
  return ListAll<models::Tag>(api, kListTags, ArtifactParams(ref), ctx);
}

Result<CreatedResponse> CreateTag(const SkeldaAPI& api, const ArtifactRef& ref, const models::Tag& tag,
                                  const CallOptions& ctx) {
  return Call<CreatedResponse>(api, kCreateTag, ArtifactParams(ref).Body(tag), ctx);
}

Result<EmptyResponse> DeleteTag(const SkeldaAPI& api, const ArtifactRef& ref, const std::string& tag_name,
                                const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kDeleteTag, ArtifactParams(ref).Path("tag_name", tag_name), ctx);
}

Result<EmptyResponse> AddLabel(const SkeldaAPI& api, const ArtifactRef& ref, const std::optional<models::Label>& label,
                               const CallOptions& ctx) {
  Params params = ArtifactParams(ref);
  if (label) params.Body(*label);
  return Call<EmptyResponse>(api, kAddLabel, params, ctx);
}

Result<EmptyResponse> RemoveLabel(const SkeldaAPI& api, const ArtifactRef& ref, int64_t label_id, const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kRemoveLabel, ArtifactParams(ref).Path("label_id", label_id), ctx);
}

}  // namespace skelda::sdk::client
