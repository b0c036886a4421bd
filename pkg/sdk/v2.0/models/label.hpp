// Label model: a named, coloured mark of global ("g") or project ("p") scope.
#pragma once

#include <cstdint>
#include <string>

#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// The date-times are always written (the zero time in request bodies).
struct Label {
  std::string Color;  // hex notation, "#FFFFFF"
  DateTime CreationTime;
  std::string Description;
  int64_t ID = 0;
  std::string Name;
  int64_t ProjectID = 0;
  std::string Scope;  // "g" or "p"
  DateTime UpdateTime;
  SKELDA_MODEL(Label, SKELDA_FIELD(Color, "color", kOmitEmpty), SKELDA_FIELD(CreationTime, "creation_time"),
               SKELDA_FIELD(Description, "description", kOmitEmpty), SKELDA_FIELD(ID, "id", kOmitEmpty),
               SKELDA_FIELD(Name, "name", kOmitEmpty), SKELDA_FIELD(ProjectID, "project_id", kOmitEmpty),
               SKELDA_FIELD(Scope, "scope", kOmitEmpty), SKELDA_FIELD(UpdateTime, "update_time"))
};

}  // namespace skelda::sdk::models
