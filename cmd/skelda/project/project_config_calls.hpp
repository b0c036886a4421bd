// Project configuration wrappers: a project's metadata as a key-to-text mapping, and its update.
#pragma once

#include <map>
#include <string>

#include "cmd/skelda/run/api_client.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/project.hpp"
#include "sdk/v2.0/project_metadata.hpp"

namespace skelda::cmd::project {

using ListConfigOK = sdk::client::Response<sdk::models::ProjectMetadatas>;

// `use_id`: the text is a project ID (X-Is-Resource-Name "false"), else a name ("true").
Result<ListConfigOK> ListConfig(const Client& client, bool use_id, const std::string& name_or_id);

// Updates the project with a body holding only "metadata" (empty members left out). Logs
// "Metadata updated successfully".
Status UpdateConfig(const Client& client, bool use_id, const std::string& name_or_id, const sdk::models::ProjectMetadata& metadata);

// The metadata record as key-to-text (empty members left out), and back (other keys ignored).
std::map<std::string, std::string> MetadataToMap(const sdk::models::ProjectMetadata& metadata);
sdk::models::ProjectMetadata MetadataFromMap(const std::map<std::string, std::string>& values);

}  // namespace skelda::cmd::project
