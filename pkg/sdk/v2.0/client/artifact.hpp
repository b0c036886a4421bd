// Artifact operations: list, get and delete the artifacts of a repository, start and stop their
// scans, list, create and delete their tags, attach and detach labels.
#pragma once

#include <cstdint>
#include <string>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/artifact.hpp"

namespace skelda::sdk::client {

// Describes the HTTP side of the artifact calls and declares the functions built on it. Each
// operation constant pairs an id, a method and a path template with the status that counts as
// success and the error statuses declared for it. A function takes the placeholder values from its
// arguments, in most cases an ArtifactRef, and returns a Result holding either the answer or an
// error. The path macros serve just to build the constants and are undefined right after them.
#define SKELDA_ARTIFACT_PATH "/projects/{project_name}/repositories/{repository_name}/artifacts"
// Extends the list path by one segment; calls on a single artifact append their suffix to it, as
// in SKELDA_ONE_ARTIFACT_PATH "/tags".
#define SKELDA_ONE_ARTIFACT_PATH SKELDA_ARTIFACT_PATH "/{reference}"

// The path ends at "artifacts" with no {reference}, which is why ListArtifacts takes project and
// repository and not an ArtifactRef.
inline constexpr Operation kListArtifacts{.id = "listArtifacts",
                                          .method = "GET",
                                          .path = SKELDA_ARTIFACT_PATH,
                                          .success = 200,
                                          .errors = {400, 401, 403, 404, 500}};
inline constexpr Operation kGetArtifact{.id = "getArtifact",
                                        .method = "GET",
                                        .path = SKELDA_ONE_ARTIFACT_PATH,
                                        .success = 200,
                                        .errors = {400, 401, 403, 404, 500}};
inline constexpr Operation kDeleteArtifact{.id = "deleteArtifact",
                                           .method = "DELETE",
                                           .path = SKELDA_ONE_ARTIFACT_PATH,
                                           .success = 200,
                                           .errors = {401, 403, 404, 500}};
// Success is 202 and not 200: the server has taken the order, and the scan may still be running
// when the call returns.
inline constexpr Operation kScanArtifact{.id = "scanArtifact",
                                         .method = "POST",
                                         .path = SKELDA_ONE_ARTIFACT_PATH "/scan",
                                         .success = 202,
                                         .errors = {400, 401, 403, 404, 500}};
inline constexpr Operation kStopScanArtifact{.id = "stopScanArtifact",
                                             .method = "POST",
                                             .path = SKELDA_ONE_ARTIFACT_PATH "/scan/stop",
                                             .success = 202,
                                             .errors = {400, 401, 403, 404, 500}};
inline constexpr Operation kListTags{.id = "listTags",
                                     .method = "GET",
                                     .path = SKELDA_ONE_ARTIFACT_PATH "/tags",
                                     .success = 200,
                                     .errors = {400, 401, 403, 404, 500}};
// A 200 would count as a failure here, since 201 is the declared success.
inline constexpr Operation kCreateTag{.id = "createTag",
                                      .method = "POST",
                                      .path = SKELDA_ONE_ARTIFACT_PATH "/tags",
                                      .success = 201,
                                      .errors = {400, 401, 403, 404, 405, 409, 500}};
// {reference} picks the artifact and {tag_name} the tag to remove from it.
inline constexpr Operation kDeleteTag{.id = "deleteTag",
                                      .method = "DELETE",
                                      .path = SKELDA_ONE_ARTIFACT_PATH "/tags/{tag_name}",
                                      .success = 200,
                                      .errors = {401, 403, 404, 500}};
// 409 is declared, so a conflict comes back as a decoded API error and not as an undeclared
// status.
inline constexpr Operation kAddLabel{.id = "addLabel",
                                     .method = "POST",
                                     .path = SKELDA_ONE_ARTIFACT_PATH "/labels",
                                     .success = 200,
                                     .errors = {400, 401, 403, 404, 409, 500}};
inline constexpr Operation kRemoveLabel{.id = "removeLabel",
                                        .method = "DELETE",
                                        .path = SKELDA_ONE_ARTIFACT_PATH "/labels/{label_id}",
                                        .success = 200,
                                        .errors = {401, 403, 404, 409, 500}};

#undef SKELDA_ONE_ARTIFACT_PATH
#undef SKELDA_ARTIFACT_PATH

// One artifact: `repository` is the name inside the project (team/app of library/team/app) and
// travels as one path segment; `reference` is a tag or a digest, sent as given.
struct ArtifactRef {
  std::string project;
  // A slash inside, as in team/app, is sent as %2F so that it does not split the segment.
  std::string repository;
  std::string reference;
};

// With the defaults for params and ctx, a call needs just the API, the project and the repository.
Result<ListResponse<models::Artifact>> ListArtifacts(const SkeldaAPI& api, const std::string& project,
                                                     const std::string& repository, const PageQuery& params = {},
                                                     const Context& ctx = {});
// with_label has no default, so the caller has to choose.
Result<Response<models::Artifact>> GetArtifact(const SkeldaAPI& api, const ArtifactRef& ref, bool with_label,
                                               const Context& ctx = {});
Result<EmptyResponse> DeleteArtifact(const SkeldaAPI& api, const ArtifactRef& ref, const Context& ctx = {});
Result<EmptyResponse> ScanArtifact(const SkeldaAPI& api, const ArtifactRef& ref, const Context& ctx = {});
Result<EmptyResponse> StopScanArtifact(const SkeldaAPI& api, const ArtifactRef& ref, const Context& ctx = {});

Result<ListResponse<models::Tag>> ListTags(const SkeldaAPI& api, const ArtifactRef& ref, const Context& ctx = {});
Result<CreatedResponse> CreateTag(const SkeldaAPI& api, const ArtifactRef& ref, const models::Tag& tag,
                                  const Context& ctx = {});
// An empty tag_name is refused before sending, because the path would then end in "/tags/" and
// name another endpoint.
Result<EmptyResponse> DeleteTag(const SkeldaAPI& api, const ArtifactRef& ref, const std::string& tag_name,
                                const Context& ctx = {});

// Without a label the request goes out without a body.
Result<EmptyResponse> AddLabel(const SkeldaAPI& api, const ArtifactRef& ref, const std::optional<models::Label>& label,
                               const Context& ctx = {});
// Takes the label's numeric id, while AddLabel takes the whole label.
Result<EmptyResponse> RemoveLabel(const SkeldaAPI& api, const ArtifactRef& ref, int64_t label_id,
                                  const Context& ctx = {});

}  // namespace skelda::sdk::client
