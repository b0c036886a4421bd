// Registry endpoint models: the endpoint record, its credential and the update request body.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

struct RegistryCredential {
  std::string AccessKey;
  std::string AccessSecret;
  std::string Type;  // the credential type: "basic", "oauth", ...
  SKELDA_MODEL(RegistryCredential,
               SKELDA_FIELD(AccessKey, "access_key", kOmitEmpty),
               SKELDA_FIELD(AccessSecret, "access_secret", kOmitEmpty),
               SKELDA_FIELD(Type, "type", kOmitEmpty))
};

// The date-times are always written (the zero time when not set), as is the id.
struct Registry {
  DateTime CreationTime;
  std::optional<RegistryCredential> Credential;
  std::string Description;
  int64_t ID = 0;
  bool Insecure = false;  // the server does not verify the endpoint's TLS certificate
  std::string Name;
  std::string Status;
  std::string Type;  // the provider type
  DateTime UpdateTime;
  std::string URL;
  SKELDA_MODEL(Registry,
               SKELDA_FIELD(CreationTime, "creation_time"),
               SKELDA_FIELD(Credential, "credential", kOmitEmpty),
               SKELDA_FIELD(Description, "description", kOmitEmpty),
               SKELDA_FIELD(ID, "id"),
               SKELDA_FIELD(Insecure, "insecure", kOmitEmpty),
               SKELDA_FIELD(Name, "name", kOmitEmpty),
               SKELDA_FIELD(Status, "status", kOmitEmpty),
               SKELDA_FIELD(Type, "type", kOmitEmpty),
               SKELDA_FIELD(UpdateTime, "update_time"),
               SKELDA_FIELD(URL, "url", kOmitEmpty))
};

// The update request body: each key is left out only when absent (an empty text is sent). The
// provider type of an endpoint cannot be changed, so there is none.
struct RegistryUpdate {
  std::optional<std::string> AccessKey;
  std::optional<std::string> AccessSecret;
  std::optional<std::string> CredentialType;
  std::optional<std::string> Description;
  std::optional<bool> Insecure;
  std::optional<std::string> Name;
  std::optional<std::string> URL;
  SKELDA_MODEL(RegistryUpdate,
               SKELDA_FIELD(AccessKey, "access_key", kOmitEmpty),
               SKELDA_FIELD(AccessSecret, "access_secret", kOmitEmpty),
               SKELDA_FIELD(CredentialType, "credential_type", kOmitEmpty),
               SKELDA_FIELD(Description, "description", kOmitEmpty),
               SKELDA_FIELD(Insecure, "insecure", kOmitEmpty),
               SKELDA_FIELD(Name, "name", kOmitEmpty),
               SKELDA_FIELD(URL, "url", kOmitEmpty))
};

}  // namespace skelda::sdk::models
