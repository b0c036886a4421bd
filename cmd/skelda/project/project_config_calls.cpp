// Project configuration wrappers.
#include "cmd/skelda/project/project_config_calls.hpp"

#include "core/log.hpp"
#include "sdk/v2.0/project_metadata.hpp"
#include "cmd/skelda/run/client.hpp"

namespace skelda::cmd::project {

namespace client = sdk::client;
namespace models = sdk::models;

// Reads and updates a project's metadata and converts the metadata record to and from a map of
// text values. Both requests negate use_id, because the sdk calls ask whether the text is a name.
// The two conversions go through the record's own field list and use its JSON keys, so they agree
// on the key names.
Result<ListConfigOK> ListConfig(const Client& client, bool use_id, const std::string& name_or_id) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::ListProjectMetadatas(*api, name_or_id, !use_id, ctx);
}

Status UpdateConfig(const Client& client, bool use_id, const std::string& name_or_id, const models::ProjectMetadata& metadata) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto updated = client::UpdateProject(*api, name_or_id, !use_id, {.Metadata = metadata}, ctx);
  if (!updated) return updated.error();
  log::Info("Metadata updated successfully");
  return Ok();
}

std::map<std::string, std::string> MetadataToMap(const models::ProjectMetadata& metadata) {
  std::map<std::string, std::string> values;
  models::ForEachField(metadata, [&](const char*, const char* key, const std::string& value) {
    // Empty text counts as not set, so the map cannot tell a cleared member from one that was
    // never filled.
    if (!value.empty()) values[key] = value;
  });
  return values;
}

models::ProjectMetadata MetadataFromMap(const std::map<std::string, std::string>& values) {
  models::ProjectMetadata metadata;
  // The fold makes one lookup per member of the record, by its JSON key. A member whose key is
  // missing keeps its default.
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              if (auto it = values.find(field.json); it != values.end()) metadata.*(field.member) = it->second;
            }(),
            ...);
      },
      models::ProjectMetadata::Fields());
  return metadata;
}

}  // namespace skelda::cmd::project
