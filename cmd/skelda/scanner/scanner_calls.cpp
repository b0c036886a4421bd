// Scanner wrappers.
#include "cmd/skelda/scanner/scanner_calls.hpp"

#include "core/log.hpp"
#include "sdk/v2.0/scanner.hpp"
#include "cmd/skelda/run/client.hpp"

namespace skelda::cmd::scanner {

namespace client = sdk::client;
namespace models = sdk::models;

namespace {
// Wraps the SDK's scanner calls for code that holds a Client. Each wrapper first calls
// Client::Use, returns its error if that fails, and otherwise passes the context and API it got to
// one SDK function. Operations that change or test something give back a Status, reads give back
// data. Errors pass through without added text, so a caller that wants to name the failed
// operation must wrap them. RequestOf builds the body for CreateScanner and UpdateScanner, which
// differ in the auth they hand it.
models::ScannerRegistrationReq RequestOf(const models::ScannerRegistration& v, std::string auth) {
  return {.AccessCredential = v.AccessCredential,
          .Auth = std::move(auth),
          .Description = v.Description,
          .Disabled = v.Disabled,
          .Name = v.Name,
          .SkipCertVerify = v.SkipCertVerify,
          .URL = v.URL,
          .UseInternalAddr = v.UseInternalAddr};
}
}  // namespace

Status CreateScanner(const Client& client, const models::ScannerRegistration& values) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  // Both names refer into `cc`, so they are valid only while it lives. The wrappers below do the
  // same.
  auto& [ctx, api] = *cc;
  // The comparison is exact: "None" becomes an empty auth, while "Basic" or a lower-case "none" is
  // sent unchanged.
  auto created = client::CreateScanner(*api, RequestOf(values, values.Auth == "None" ? "" : values.Auth), ctx);
  if (!created) return created.error();
  return Ok();
}

Status PingScanner(const Client& client, const models::ScannerRegistration& values) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // The description and the three booleans are not copied, so changing them in `values` makes no
  // difference to the ping.
  models::ScannerRegistrationSettings settings{
      .AccessCredential = values.AccessCredential, .Auth = values.Auth, .Name = values.Name, .URL = values.URL};
  auto pinged = client::PingScanner(*api, settings, ctx);
  if (!pinged) return pinged.error();
  return Ok();
}

Result<ListScannersOK> ListScanners(const Client& client) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // Returns the response as a whole, with the registrations in its payload; ListAllScanners gives
  // the bare vector.
  return client::ListScanners(*api, ctx);
}

Result<std::vector<models::ScannerRegistration>> ListAllScanners(const Client& client) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::ListAllScanners(*api, ctx);
}

Result<models::ScannerRegistration> GetScanner(const Client& client, const std::string& uuid) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto got = client::GetScanner(*api, uuid, ctx);
  if (!got) return got.error();
  // Moves the registration out and drops the rest of the response, unlike GetScannerMetadata,
  // which returns all of it.
  return std::move(got->Payload);
}

Result<models::ScannerRegistration> GetScannerByName(const Client& client, const std::string& name) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto found = client::FindScannerByName(*api, name, ctx);
  if (!found) return found.error();
  // The search succeeded but held no match. The separate kind lets a caller tell this from a
  // failed request.
  if (!*found) return Error("scanner with name " + name + " not found", ErrorKind::kNotFound);
  return std::move(**found);
}

Result<GetScannerMetadataOK> GetScannerMetadata(const Client& client, const std::string& uuid) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  return client::GetScannerMetadata(*api, uuid, ctx);
}

Status SetDefaultScanner(const Client& client, const std::string& uuid) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto set = client::SetScannerAsDefault(*api, uuid, ctx);
  if (!set) return set.error();
  return Ok();
}

Status DeleteScanner(const Client& client, const std::string& uuid) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  auto deleted = client::DeleteScanner(*api, uuid, ctx);
  if (!deleted) return deleted.error();
  // Reached only after the server call succeeded; the other wrappers here log nothing.
  log::Info("Scanner deleted successfully");
  return Ok();
}

Status UpdateScanner(const Client& client, const std::string& uuid, const models::ScannerRegistration& values) {
  auto cc = client.Use();
  if (!cc) return cc.error();
  auto& [ctx, api] = *cc;
  // Auth goes out as it stands, so "None" stays "None", unlike in CreateScanner. All eight fields
  // are sent: to change only the URL, a caller must fill the other seven with their current
  // values.
  auto updated = client::UpdateScanner(*api, uuid, RequestOf(values, values.Auth), ctx);
  if (!updated) return updated.error();
  return Ok();
}

}  // namespace skelda::cmd::scanner
