// Preheat models: a preheat provider instance.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

struct Instance {
  std::optional<std::map<std::string, std::string>> AuthInfo;  // the provider's credentials
  std::string AuthMode;                                        // "NONE", "BASIC", "OAUTH"
  bool Default = false;
  std::string Description;
  bool Enabled = false;
  std::string Endpoint;
  int64_t ID = 0;
  bool Insecure = false;  // the server does not verify the provider's certificate
  std::string Name;
  int64_t SetupTimestamp = 0;  // seconds since the epoch
  std::string Status;
  std::string Vendor;  // "dragonfly", "kraken"
  SKELDA_MODEL(Instance, SKELDA_FIELD(AuthInfo, "auth_info", kOmitEmpty),
               SKELDA_FIELD(AuthMode, "auth_mode", kOmitEmpty), SKELDA_FIELD(Default, "default"),
               SKELDA_FIELD(Description, "description", kOmitEmpty), SKELDA_FIELD(Enabled, "enabled"),
               SKELDA_FIELD(Endpoint, "endpoint", kOmitEmpty), SKELDA_FIELD(ID, "id", kOmitEmpty),
               SKELDA_FIELD(Insecure, "insecure"), SKELDA_FIELD(Name, "name", kOmitEmpty),
               SKELDA_FIELD(SetupTimestamp, "setup_timestamp", kOmitEmpty), SKELDA_FIELD(Status, "status", kOmitEmpty),
               SKELDA_FIELD(Vendor, "vendor", kOmitEmpty))
};

}  // namespace skelda::sdk::models
