// System information models: general information (with the auth-proxy settings) and storage volumes.
// System information operations: general information and storage volumes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// Models two separate reads of server information. GetSystemInfo yields a GeneralInfo, which may
// hold the auth-proxy settings as a nested object, and GetVolumes yields a SystemInfo, which holds
// a list of Storage entries. Neither call takes arguments beyond the client and the context. The
// nested types are defined before the structs that hold them, and that order has to stay.
struct AuthproxySetting {
  std::string Endpoint;
  std::string ServerCertificate;
  bool SkipSearch = false;
  // The key string in SKELDA_FIELD ties this member to the JSON, so the key's spelling is part of
  // the wire format; respelling it would name a different key.
  std::string TokenreivewEndpoint;
  bool VerifyCert = false;
  SKELDA_MODEL(AuthproxySetting,
               SKELDA_FIELD(Endpoint, "endpoint", kOmitEmpty),
               SKELDA_FIELD(ServerCertificate, "server_certificate", kOmitEmpty),
               SKELDA_FIELD(SkipSearch, "skip_search", kOmitEmpty),
               SKELDA_FIELD(TokenreivewEndpoint, "tokenreivew_endpoint", kOmitEmpty),
               SKELDA_FIELD(VerifyCert, "verify_cert", kOmitEmpty))
};

// Every member is optional: absent members are left out of the output.
struct GeneralInfo {
  std::optional<std::string> AuthMode;
  // std::optional needs a complete type, so AuthproxySetting must stay defined above this struct.
  std::optional<AuthproxySetting> AuthproxySettings;
  std::optional<std::string> BannerMessage;
  std::optional<DateTime> CurrentTime;
  std::optional<std::string> ExternalURL;
  std::optional<std::string> SkeldaVersion;
  // An optional bool has three states: true, false and not reported. Test has_value() before
  // reading it, because an engaged optional holding false converts to true in a condition.
  std::optional<bool> HasCaRoot;
  std::optional<bool> NotificationEnable;
  std::optional<std::string> OIDCProviderName;
  std::optional<bool> PrimaryAuthMode;
  std::optional<std::string> ProjectCreationRestriction;
  std::optional<bool> ReadOnly;
  std::optional<std::string> RegistryStorageProviderName;
  std::optional<std::string> RegistryURL;
  std::optional<bool> SelfRegistration;
  SKELDA_MODEL(GeneralInfo,
               SKELDA_FIELD(AuthMode, "auth_mode", kOmitEmpty),
               SKELDA_FIELD(AuthproxySettings, "authproxy_settings", kOmitEmpty),
               SKELDA_FIELD(BannerMessage, "banner_message", kOmitEmpty),
               SKELDA_FIELD(CurrentTime, "current_time", kOmitEmpty),
               SKELDA_FIELD(ExternalURL, "external_url", kOmitEmpty),
               SKELDA_FIELD(SkeldaVersion, "skelda_version", kOmitEmpty),
               SKELDA_FIELD(HasCaRoot, "has_ca_root", kOmitEmpty),
               SKELDA_FIELD(NotificationEnable, "notification_enable", kOmitEmpty),
               SKELDA_FIELD(OIDCProviderName, "oidc_provider_name", kOmitEmpty),
               SKELDA_FIELD(PrimaryAuthMode, "primary_auth_mode", kOmitEmpty),
               SKELDA_FIELD(ProjectCreationRestriction, "project_creation_restriction", kOmitEmpty),
               SKELDA_FIELD(ReadOnly, "read_only", kOmitEmpty),
               SKELDA_FIELD(RegistryStorageProviderName, "registry_storage_provider_name", kOmitEmpty),
               SKELDA_FIELD(RegistryURL, "registry_url", kOmitEmpty),
               SKELDA_FIELD(SelfRegistration, "self_registration", kOmitEmpty))
};

struct Storage {
  // The plain 0 default cannot tell a missing value from a reported zero, unlike the optionals of
  // GeneralInfo. The 64-bit width matters as well: a 32-bit member would wrap past 4294967295.
  uint64_t Free = 0;
  uint64_t Total = 0;
  SKELDA_MODEL(Storage,
               SKELDA_FIELD(Free, "free", kOmitEmpty),
               SKELDA_FIELD(Total, "total", kOmitEmpty))
};

// The volumes payload.
struct SystemInfo {
  // The type is written as models::Storage because the member has the same name, which hides the
  // struct inside this class.
  List<models::Storage> Storage;
  SKELDA_MODEL(SystemInfo, SKELDA_FIELD(Storage, "storage", kOmitEmpty))
};

}  // namespace skelda::sdk::models

namespace skelda::sdk::client {

inline constexpr Operation kGetSystemInfo{
    .id = "getSystemInfo", .method = "GET", .path = "/systeminfo", .success = 200, .errors = {500}};
// Declares 401, 403 and 404 besides 500, whereas kGetSystemInfo declares 500 alone.
inline constexpr Operation kGetVolumes{.id = "getVolumes",
                                       .method = "GET",
                                       .path = "/systeminfo/volumes",
                                       .success = 200,
                                       .errors = {401, 403, 404, 500}};

Result<Response<models::GeneralInfo>> GetSystemInfo(const SkeldaAPI& api, const CallOptions& ctx = {});
Result<Response<models::SystemInfo>> GetVolumes(const SkeldaAPI& api, const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
