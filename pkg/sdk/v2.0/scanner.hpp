// Scanner models: the registration record, its create/update and ping bodies, the adapter's
// metadata and the set-default body.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// Describes scanner registrations as JSON and the HTTP operations that act on them. Listing and
// reading return the full record, while create, update, ping and set-default each send a narrower
// body that holds just what the caller may state. In the field lists, the omit-empty flag decides
// whether an empty value drops its key. The operation constants hold the method, path and expected
// statuses, and the functions at the end join them with parameters. The record's UUID links these
// steps, as it fills the path slot of later calls.
struct ScannerRegistration {
  // The key is written even when the text is empty, and so is that of Auth; the request body below
  // leaves both out.
  std::string AccessCredential;
  std::string Adapter;
  std::string Auth;
  DateTime CreateTime;
  std::string Description;
  bool Disabled = false;
  std::string Health;
  // The create and update body has no such member; SetScannerAsDefault is the way to turn it on.
  bool IsDefault = false;
  std::string Name;
  // The JSON key is spelled "skip_certVerify", in mixed style. It must stay so here and in the
  // request body, or the value no longer matches its key.
  bool SkipCertVerify = false;
  DateTime UpdateTime;
  std::string URL;
  bool UseInternalAddr = false;
  // The value that the functions below take as `uuid` and put into {registration_id}.
  std::string UUID;
  std::string Vendor;
  std::string Version;
  SKELDA_MODEL(ScannerRegistration, SKELDA_FIELD(AccessCredential, "access_credential"),
               SKELDA_FIELD(Adapter, "adapter", kOmitEmpty), SKELDA_FIELD(Auth, "auth"),
               SKELDA_FIELD(CreateTime, "create_time", kOmitEmpty), SKELDA_FIELD(Description, "description"),
               SKELDA_FIELD(Disabled, "disabled"), SKELDA_FIELD(Health, "health", kOmitEmpty),
               SKELDA_FIELD(IsDefault, "is_default"), SKELDA_FIELD(Name, "name", kOmitEmpty),
               SKELDA_FIELD(SkipCertVerify, "skip_certVerify"), SKELDA_FIELD(UpdateTime, "update_time", kOmitEmpty),
               SKELDA_FIELD(URL, "url", kOmitEmpty), SKELDA_FIELD(UseInternalAddr, "use_internal_addr"),
               SKELDA_FIELD(UUID, "uuid", kOmitEmpty), SKELDA_FIELD(Vendor, "vendor", kOmitEmpty),
               SKELDA_FIELD(Version, "version", kOmitEmpty))
};

// The three booleans are always sent.
struct ScannerRegistrationReq {
  // Left out when empty, as are Auth and Description. An update therefore cannot send an explicit
  // empty text for them, which RegistryUpdate can do through its optionals.
  std::string AccessCredential;
  std::string Auth;
  std::string Description;
  // A plain bool cannot say "not given". To update a disabled registration and keep it disabled,
  // copy the current true into the request; otherwise false is sent.
  bool Disabled = false;
  // Name and URL have no omit-empty flag, so an update sends them again even when they stay the
  // same, and sends empty texts when they are not filled in.
  std::string Name;
  bool SkipCertVerify = false;
  std::string URL;
  bool UseInternalAddr = false;
  SKELDA_MODEL(ScannerRegistrationReq, SKELDA_FIELD(AccessCredential, "access_credential", kOmitEmpty),
               SKELDA_FIELD(Auth, "auth", kOmitEmpty), SKELDA_FIELD(Description, "description", kOmitEmpty),
               SKELDA_FIELD(Disabled, "disabled"), SKELDA_FIELD(Name, "name"),
               SKELDA_FIELD(SkipCertVerify, "skip_certVerify"), SKELDA_FIELD(URL, "url"),
               SKELDA_FIELD(UseInternalAddr, "use_internal_addr"))
};

// The registration a scanner create or update sends, from the scanner commands and from a
// configuration document alike: the values as given (no defaults of its own). An update
// replaces the whole registration.
inline ScannerRegistrationReq ScannerRegistrationOf(std::string name, std::string url, std::string description,
                                                    std::string auth, std::string access_credential,
                                                    bool skip_cert_verify, bool use_internal_addr, bool disabled) {
  return ScannerRegistrationReq{.AccessCredential = std::move(access_credential),
                                .Auth = std::move(auth),
                                .Description = std::move(description),
                                .Disabled = disabled,
                                .Name = std::move(name),
                                .SkipCertVerify = skip_cert_verify,
                                .URL = std::move(url),
                                .UseInternalAddr = use_internal_addr};
}

// The ping body. It has no UUID and none of the booleans, so the choices on certificate checks and
// the internal address do not travel with a ping.
struct ScannerRegistrationSettings {
  std::string AccessCredential;
  std::string Auth;
  // Sent even when empty, like URL; the credential and auth keys are dropped instead.
  std::string Name;
  std::string URL;
  SKELDA_MODEL(ScannerRegistrationSettings, SKELDA_FIELD(AccessCredential, "access_credential", kOmitEmpty),
               SKELDA_FIELD(Auth, "auth", kOmitEmpty), SKELDA_FIELD(Name, "name"), SKELDA_FIELD(URL, "url"))
};

// One entry ties a set of accepted MIME types to the set produced from them. An adapter can list
// several entries, so the types of different entries should not be mixed.
struct ScannerCapability {
  std::vector<std::string> ConsumesMimeTypes;
  std::vector<std::string> ProducesMimeTypes;
  SKELDA_MODEL(ScannerCapability, SKELDA_FIELD(ConsumesMimeTypes, "consumes_mime_types"),
               SKELDA_FIELD(ProducesMimeTypes, "produces_mime_types"))
};

// What the adapter metadata says about the scanner itself. This Name is separate from the
// registration's Name, which the caller picks in the request.
struct Scanner {
  std::string Name;
  std::string Vendor;
  std::string Version;
  SKELDA_MODEL(Scanner, SKELDA_FIELD(Name, "name", kOmitEmpty), SKELDA_FIELD(Vendor, "vendor", kOmitEmpty),
               SKELDA_FIELD(Version, "version", kOmitEmpty))
};

// The answer of GetScannerMetadata, as opposed to the stored registration that GetScanner returns.
struct ScannerAdapterMetadata {
  std::vector<ScannerCapability> Capabilities;
  std::map<std::string, std::string> Properties;
  // Not named after its key "scanner" in the usual way, since a member called Scanner would clash
  // with the type name inside this struct.
  Scanner ScannerInfo;
  SKELDA_MODEL(ScannerAdapterMetadata, SKELDA_FIELD(Capabilities, "capabilities"),
               SKELDA_FIELD(Properties, "properties", kOmitEmpty), SKELDA_FIELD(ScannerInfo, "scanner"))
};

// The set-default body.
struct ScannerDefault {
  // False is dropped by omit-empty, so a default-made body encodes as {} and cannot ask to clear
  // the flag. With true it encodes as {"is_default":true}.
  bool IsDefault = false;
  SKELDA_MODEL(ScannerDefault, SKELDA_FIELD(IsDefault, "is_default", kOmitEmpty))
};

}  // namespace skelda::sdk::models

namespace skelda::sdk::client {

// A server answers 409 for a name already taken and 404 for an unknown registration, also where
// the API leaves them out.
inline constexpr Operation kListScanners{
    .id = "listScanners", .method = "GET", .path = "/scanners", .success = 200, .errors = {400, 401, 403, 500}};
// Success is 201 here, unlike the 200 of the other scanner operations.
inline constexpr Operation kCreateScanner{
    .id = "createScanner", .method = "POST", .path = "/scanners", .success = 201, .errors = {400, 401, 403, 409, 500}};
// Get, set-default, update and delete share this path and differ by method, so a wrong method
// would reach another operation.
inline constexpr Operation kGetScanner{.id = "getScanner",
                                       .method = "GET",
                                       .path = "/scanners/{registration_id}",
                                       .success = 200,
                                       .errors = {401, 403, 404, 500}};
inline constexpr Operation kGetScannerMetadata{.id = "getScannerMetadata",
                                               .method = "GET",
                                               .path = "/scanners/{registration_id}/metadata",
                                               .success = 200,
                                               .errors = {401, 403, 404, 500}};
// "ping" stands where a registration's UUID would. No operation here uses POST on that longer
// path, so the two do not collide.
inline constexpr Operation kPingScanner{
    .id = "pingScanner", .method = "POST", .path = "/scanners/ping", .success = 200, .errors = {400, 401, 403, 500}};
inline constexpr Operation kSetScannerAsDefault{.id = "setScannerAsDefault",
                                                .method = "PATCH",
                                                .path = "/scanners/{registration_id}",
                                                .success = 200,
                                                .errors = {401, 403, 404, 500}};
// The one scanner operation that lists both 404 and 409: the registration may be unknown, and the
// new name may be taken.
inline constexpr Operation kUpdateScanner{.id = "updateScanner",
                                          .method = "PUT",
                                          .path = "/scanners/{registration_id}",
                                          .success = 200,
                                          .errors = {400, 401, 403, 404, 409, 500}};
inline constexpr Operation kDeleteScanner{.id = "deleteScanner",
                                          .method = "DELETE",
                                          .path = "/scanners/{registration_id}",
                                          .success = 200,
                                          .errors = {401, 403, 404, 500}};

// One listing request without paging parameters (the server's default page).
Result<ListResponse<models::ScannerRegistration>> ListScanners(const SkeldaAPI& api, const CallOptions& ctx = {});
// Every registration: all pages of 100.
Result<std::vector<models::ScannerRegistration>> ListAllScanners(const SkeldaAPI& api, const CallOptions& ctx = {});
// The first registration named exactly `name`, walking every page.
Result<std::optional<models::ScannerRegistration>> FindScannerByName(const SkeldaAPI& api, const std::string& name,
                                                                     const CallOptions& ctx = {});
Result<CreatedResponse> CreateScanner(const SkeldaAPI& api, const models::ScannerRegistrationReq& req,
                                      const CallOptions& ctx = {});
Result<Response<models::ScannerRegistration>> GetScanner(const SkeldaAPI& api, const std::string& uuid,
                                                         const CallOptions& ctx = {});
Result<Response<models::ScannerAdapterMetadata>> GetScannerMetadata(const SkeldaAPI& api, const std::string& uuid,
                                                                    const CallOptions& ctx = {});
Result<EmptyResponse> PingScanner(const SkeldaAPI& api, const models::ScannerRegistrationSettings& settings,
                                  const CallOptions& ctx = {});
Result<EmptyResponse> SetScannerAsDefault(const SkeldaAPI& api, const std::string& uuid, const CallOptions& ctx = {});
Result<EmptyResponse> UpdateScanner(const SkeldaAPI& api, const std::string& uuid,
                                    const models::ScannerRegistrationReq& req, const CallOptions& ctx = {});
Result<EmptyResponse> DeleteScanner(const SkeldaAPI& api, const std::string& uuid, const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
