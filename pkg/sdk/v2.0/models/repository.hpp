// Repository model: one repository of a project, as the server sends it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// `Name` is the full name, project first: PROJECT/REPOSITORY, where REPOSITORY may hold "/".
struct Repository {
  int64_t ArtifactCount = 0;
  std::optional<DateTime> CreationTime;  // absent stays absent (an empty cell, no key)
  std::string Description;
  int64_t ID = 0;
  std::string Name;
  int64_t ProjectID = 0;
  int64_t PullCount = 0;
  DateTime UpdateTime;
  SKELDA_MODEL(Repository,
               SKELDA_FIELD(ArtifactCount, "artifact_count"),
               SKELDA_FIELD(CreationTime, "creation_time", kOmitEmpty),
               SKELDA_FIELD(Description, "description", kOmitEmpty),
               SKELDA_FIELD(ID, "id", kOmitEmpty),
               SKELDA_FIELD(Name, "name", kOmitEmpty),
               SKELDA_FIELD(ProjectID, "project_id", kOmitEmpty),
               SKELDA_FIELD(PullCount, "pull_count"),
               SKELDA_FIELD(UpdateTime, "update_time", kOmitEmpty))
};

}  // namespace skelda::sdk::models
