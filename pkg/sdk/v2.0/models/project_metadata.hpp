// Project metadata models: the key-to-text mapping the server keeps for a project, and the
// project update body that carries only metadata.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "sdk/v2.0/models/model.hpp"
#include "sdk/v2.0/models/project.hpp"

namespace skelda::sdk::models {

// Whatever keys the server keeps, each with its text.
using ProjectMetadatas = std::map<std::string, std::string>;

// The project update body holding only "metadata"; empty members of it are left out.
struct ProjectMetadataReq {
  std::optional<ProjectMetadata> Metadata;
  SKELDA_MODEL(ProjectMetadataReq, SKELDA_FIELD(Metadata, "metadata", kOmitEmpty))
};

}  // namespace skelda::sdk::models
