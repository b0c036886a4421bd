// NewClient: builds the API client from a server address and basic-auth credentials.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/result.hpp"
#include "core/text.hpp"
#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/client/transport.hpp"

namespace skelda::sdk::client {

struct ClientConfig {
  std::string URL;       // the server address
  std::string Username;
  std::string Password;  // plain text, in memory only
  // Transport settings; taken from the environment when not given.
  std::optional<TransportOptions> TransportSettings;
  ChangeObserver OnChange;  // told of every change the server accepted; may be empty
};

// Parses the address and fills in defaults: host "localhost", path "/api/v2.0", scheme "https".
// The address's path, when it has one, is the whole API base path. A parse error is returned.
Result<std::shared_ptr<const SkeldaAPI>> NewClient(const ClientConfig& config);

// Standard Base64 with padding (the basic-authentication header).
using core::Base64Encode;

}  // namespace skelda::sdk::client
