// Scanner registration operations.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/models/scanner.hpp"

namespace skelda::sdk::client {

// A server answers 409 for a name already taken and 404 for an unknown registration, also where
// the API leaves them out.
inline constexpr Operation kListScanners{
    .id = "listScanners", .method = "GET", .path = "/scanners", .success = 200, .errors = {400, 401, 403, 500}};
inline constexpr Operation kCreateScanner{
    .id = "createScanner", .method = "POST", .path = "/scanners", .success = 201, .errors = {400, 401, 403, 409, 500}};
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
inline constexpr Operation kPingScanner{
    .id = "pingScanner", .method = "POST", .path = "/scanners/ping", .success = 200, .errors = {400, 401, 403, 500}};
inline constexpr Operation kSetScannerAsDefault{.id = "setScannerAsDefault",
                                                .method = "PATCH",
                                                .path = "/scanners/{registration_id}",
                                                .success = 200,
                                                .errors = {401, 403, 404, 500}};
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
Result<ListResponse<models::ScannerRegistration>> ListScanners(const SkeldaAPI& api, const Context& ctx = {});
// Every registration: all pages of 100.
Result<std::vector<models::ScannerRegistration>> ListAllScanners(const SkeldaAPI& api, const Context& ctx = {});
// The first registration named exactly `name`, walking every page.
Result<std::optional<models::ScannerRegistration>> FindScannerByName(const SkeldaAPI& api, const std::string& name,
                                                                     const Context& ctx = {});
Result<CreatedResponse> CreateScanner(const SkeldaAPI& api, const models::ScannerRegistrationReq& req,
                                      const Context& ctx = {});
Result<Response<models::ScannerRegistration>> GetScanner(const SkeldaAPI& api, const std::string& uuid,
                                                         const Context& ctx = {});
Result<Response<models::ScannerAdapterMetadata>> GetScannerMetadata(const SkeldaAPI& api, const std::string& uuid,
                                                                    const Context& ctx = {});
Result<EmptyResponse> PingScanner(const SkeldaAPI& api, const models::ScannerRegistrationSettings& settings,
                                  const Context& ctx = {});
Result<EmptyResponse> SetScannerAsDefault(const SkeldaAPI& api, const std::string& uuid, const Context& ctx = {});
Result<EmptyResponse> UpdateScanner(const SkeldaAPI& api, const std::string& uuid,
                                    const models::ScannerRegistrationReq& req, const Context& ctx = {});
Result<EmptyResponse> DeleteScanner(const SkeldaAPI& api, const std::string& uuid, const Context& ctx = {});

}  // namespace skelda::sdk::client
