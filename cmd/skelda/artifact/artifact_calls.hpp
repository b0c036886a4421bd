// Artifact wrappers: list, view, delete, scan start and stop; the tags of an artifact; labels
// attached to an artifact.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cmd/skelda/run/api_client.hpp"
#include "cmd/skelda/run/api_list_flags.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/artifact.hpp"
#include "cmd/skelda/run/parse.hpp"

namespace skelda::cmd::artifact {

using ListArtifactsOK = sdk::client::ListResponse<sdk::models::Artifact>;
using GetArtifactOK = sdk::client::Response<sdk::models::Artifact>;
using ListTagsOK = sdk::client::ListResponse<sdk::models::Tag>;
// Project, repository inside it, and the reference (tag or digest) as typed or chosen.
using ArtifactAddress = cmd::ProjectRepoReference;

// One listing request; page and page size are always sent (0 without flags), q and sort when
// not empty.
Result<ListArtifactsOK> ListArtifact(const Client& client, const std::string& project, const std::string& repo,
                                     const ListFlags& flags = {});
Result<GetArtifactOK> ViewArtifact(const Client& client, const ArtifactAddress& address, bool with_label);
Status DeleteArtifact(const Client& client, const ArtifactAddress& address);
Status StartScanArtifact(const Client& client, const ArtifactAddress& address);
Status StopScanArtifact(const Client& client, const ArtifactAddress& address);

// A failure comes with an empty (not absent) list in the logs' wording; the error is returned.
Result<ListTagsOK> ListTags(const Client& client, const ArtifactAddress& address);
Status CreateTag(const Client& client, const ArtifactAddress& address, const std::string& tag_name);
Status DeleteTag(const Client& client, const ArtifactAddress& address, const std::string& tag_name);

// Sends the label record whole; without one the request has no body.
Status AddLabelArtifact(const Client& client, const ArtifactAddress& address,
                        const std::optional<sdk::models::Label>& label);
Status RemoveLabelArtifact(const Client& client, const ArtifactAddress& address, int64_t label_id);

}  // namespace skelda::cmd::artifact
