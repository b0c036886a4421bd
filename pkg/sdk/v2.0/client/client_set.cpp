// NewClient: address defaults, base path, basic authentication and the shared transport.
#include "sdk/v2.0/client/client_set.hpp"

#include "sdk/v2.0/client/url.hpp"

namespace skelda::sdk::client {

Result<std::shared_ptr<const SkeldaAPI>> NewClient(const ClientConfig& config) {
  auto parsed = ParseUrl(config.URL);
  if (!parsed) return std::move(parsed).error();
  Url url = std::move(*parsed);
  if (url.host.empty()) url.host = "localhost";
  if (url.path.empty()) url.path = "/api/v2.0";
  if (url.scheme.empty()) url.scheme = "https";
  if (url.path[0] != '/') url.path = "/" + url.path;
  auto transport = std::make_shared<const Transport>(
      config.TransportSettings ? *config.TransportSettings : TransportOptions{});
  std::string auth = "Basic " + Base64Encode(config.Username + ":" + config.Password);
  return std::make_shared<const SkeldaAPI>(url.scheme, url.host, url.path, std::move(auth), transport, config.OnChange);
}

}  // namespace skelda::sdk::client
