// Scanner wrappers: create, ping, list, get (by UUID or name), metadata, set default, update, delete.
#pragma once

#include <string>
#include <vector>

#include "cmd/skelda/run/api_client.hpp"
#include "core/result.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/scanner.hpp"

namespace skelda::cmd::scanner {

using ListScannersOK = sdk::client::ListResponse<sdk::models::ScannerRegistration>;
using GetScannerMetadataOK = sdk::client::Response<sdk::models::ScannerAdapterMetadata>;

// Registers the name, description, auth, credential, URL and the three booleans of `values`; an
// auth of exactly "None" is sent as no auth.
Status CreateScanner(const Client& client, const sdk::models::ScannerRegistration& values);
// Tests the name, URL, auth (as given) and credential of `values`.
Status PingScanner(const Client& client, const sdk::models::ScannerRegistration& values);
// One listing request without paging parameters.
Result<ListScannersOK> ListScanners(const Client& client);
// Every registration (pages of 100 until a short page).
Result<std::vector<sdk::models::ScannerRegistration>> ListAllScanners(const Client& client);
Result<sdk::models::ScannerRegistration> GetScanner(const Client& client, const std::string& uuid);
// The first registration named exactly `name` (every page searched); "scanner with name %s not
// found" (kNotFound) when none is.
Result<sdk::models::ScannerRegistration> GetScannerByName(const Client& client, const std::string& name);
Result<GetScannerMetadataOK> GetScannerMetadata(const Client& client, const std::string& uuid);
Status SetDefaultScanner(const Client& client, const std::string& uuid);
Status DeleteScanner(const Client& client, const std::string& uuid);
// Replaces the registration with the eight values of `values` (auth as given).
Status UpdateScanner(const Client& client, const std::string& uuid, const sdk::models::ScannerRegistration& values);

}  // namespace skelda::cmd::scanner
