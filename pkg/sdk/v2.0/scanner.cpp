// The JSON codecs of the scanner models, compiled once here.
// Scanner registration operations.
#include "sdk/v2.0/scanner.hpp"

#include "sdk/v2.0/client/paging.hpp"
#include "sdk/v2.0/models/codec.hpp"

using namespace skelda::sdk::models;  // NOLINT: the codec list below names the models
// Manages scanner registrations by joining operation constants with their parameters and handing
// them to the shared call and paging helpers. Operations on one registration need its UUID; a
// caller who knows just the name can look the record up first and take the UUID from it. Create
// and update share one request body, while ping has a smaller one and needs no UUID.
SKELDA_CODEC(ScannerRegistration)
SKELDA_CODEC(ScannerRegistrationReq)
SKELDA_CODEC(ScannerRegistrationSettings)
SKELDA_CODEC(ScannerCapability)
SKELDA_CODEC(Scanner)
SKELDA_CODEC(ScannerAdapterMetadata)
SKELDA_CODEC(ScannerDefault)

namespace skelda::sdk::client {

Result<ListResponse<models::ScannerRegistration>> ListScanners(const SkeldaAPI& api, const CallOptions& ctx) {
  return Call<ListResponse<models::ScannerRegistration>>(api, kListScanners, {}, ctx);
}

Result<std::vector<models::ScannerRegistration>> ListAllScanners(const SkeldaAPI& api, const CallOptions& ctx) {
  return ListAll<models::ScannerRegistration>(api, kListScanners, Params(), ctx);
}

Result<std::optional<models::ScannerRegistration>> FindScannerByName(const SkeldaAPI& api, const std::string& name,
                                                                     const CallOptions& ctx) {
  return FindFirst<models::ScannerRegistration>(
      api, kListScanners, Params(), [&](const models::ScannerRegistration& s) { return s.Name == name; }, ctx);
}

Result<CreatedResponse> CreateScanner(const SkeldaAPI& api, const models::ScannerRegistrationReq& req,
                                      const CallOptions& ctx) {
  return Call<CreatedResponse>(api, kCreateScanner, Params().Body(req), ctx);
}

Result<Response<models::ScannerRegistration>> GetScanner(const SkeldaAPI& api, const std::string& uuid,
                                                         const CallOptions& ctx) {
  return Call<Response<models::ScannerRegistration>>(api, kGetScanner, Params().Path("registration_id", uuid), ctx);
}

Result<Response<models::ScannerAdapterMetadata>> GetScannerMetadata(const SkeldaAPI& api, const std::string& uuid,
                                                                    const CallOptions& ctx) {
  return Call<Response<models::ScannerAdapterMetadata>>(api, kGetScannerMetadata,
                                                        Params().Path("registration_id", uuid), ctx);
}

Result<EmptyResponse> PingScanner(const SkeldaAPI& api, const models::ScannerRegistrationSettings& settings,
                                  const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kPingScanner, Params().Body(settings), ctx);
}

Result<EmptyResponse> SetScannerAsDefault(const SkeldaAPI& api, const std::string& uuid, const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kSetScannerAsDefault,
                             Params().Path("registration_id", uuid).Body(models::ScannerDefault{.IsDefault = true}),
                             ctx);
}

Result<EmptyResponse> UpdateScanner(const SkeldaAPI& api, const std::string& uuid,
                                    const models::ScannerRegistrationReq& req, const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kUpdateScanner, Params().Path("registration_id", uuid).Body(req), ctx);
}

Result<EmptyResponse> DeleteScanner(const SkeldaAPI& api, const std::string& uuid, const CallOptions& ctx) {
  return Call<EmptyResponse>(api, kDeleteScanner, Params().Path("registration_id", uuid), ctx);
}

}  // namespace skelda::sdk::client
