// Webhook models: a project's webhook policy and its notify targets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

struct WebhookTargetObject {
  std::string Address;        // the endpoint URL
  std::string AuthHeader;     // sent as the Authorization header to the endpoint
  std::string PayloadFormat;  // "Default", "CloudEvents"
  bool SkipCertVerify = false;
  std::string Type;  // the notify type: "http", "slack"
  SKELDA_MODEL(WebhookTargetObject, SKELDA_FIELD(Address, "address", kOmitEmpty),
               SKELDA_FIELD(AuthHeader, "auth_header", kOmitEmpty),
               SKELDA_FIELD(PayloadFormat, "payload_format", kOmitEmpty),
               SKELDA_FIELD(SkipCertVerify, "skip_cert_verify", kOmitEmpty), SKELDA_FIELD(Type, "type", kOmitEmpty))
};

// The date-times are always written (the zero time in requests).
struct WebhookPolicy {
  DateTime CreationTime;
  std::string Creator;
  std::string Description;
  bool Enabled = false;
  std::vector<std::string> EventTypes;
  int64_t ID = 0;
  std::string Name;
  int64_t ProjectID = 0;
  std::vector<WebhookTargetObject> Targets;
  DateTime UpdateTime;
  SKELDA_MODEL(WebhookPolicy, SKELDA_FIELD(CreationTime, "creation_time"), SKELDA_FIELD(Creator, "creator", kOmitEmpty),
               SKELDA_FIELD(Description, "description", kOmitEmpty), SKELDA_FIELD(Enabled, "enabled"),
               SKELDA_FIELD(EventTypes, "event_types"), SKELDA_FIELD(ID, "id", kOmitEmpty),
               SKELDA_FIELD(Name, "name", kOmitEmpty), SKELDA_FIELD(ProjectID, "project_id", kOmitEmpty),
               SKELDA_FIELD(Targets, "targets"), SKELDA_FIELD(UpdateTime, "update_time"))
};

}  // namespace skelda::sdk::models
