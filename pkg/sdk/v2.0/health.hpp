// Health models: the overall status and one status per component.
// Health operation: the overall and per-component status.
#pragma once

#include <string>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

struct ComponentHealthStatus {
  std::string Error;
  std::string Name;
  std::string Status;
  SKELDA_MODEL(ComponentHealthStatus,
               SKELDA_FIELD(Error, "error", kOmitEmpty),
               SKELDA_FIELD(Name, "name", kOmitEmpty),
               SKELDA_FIELD(Status, "status", kOmitEmpty))
};

struct OverallHealthStatus {
  List<ComponentHealthStatus> Components;
  std::string Status;
  SKELDA_MODEL(OverallHealthStatus,
               SKELDA_FIELD(Components, "components"),
               SKELDA_FIELD(Status, "status", kOmitEmpty))
};

}  // namespace skelda::sdk::models

namespace skelda::sdk::client {

inline constexpr Operation kGetHealth{
    .id = "getHealth", .method = "GET", .path = "/health", .success = 200, .errors = {500}};

Result<Response<models::OverallHealthStatus>> GetHealth(const SkeldaAPI& api, const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
