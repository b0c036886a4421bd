// NewClientSet: address defaults, base path, basic authentication and the shared transport.
#include "sdk/v2.0/client/client_set.hpp"

#include "sdk/v2.0/client/url.hpp"

namespace skelda::sdk::client {

std::string Base64Encode(std::string_view data) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    uint32_t n = (uint32_t(uint8_t(data[i])) << 16) | (uint32_t(uint8_t(data[i + 1])) << 8) | uint8_t(data[i + 2]);
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  if (size_t rest = data.size() - i; rest > 0) {
    uint32_t n = uint32_t(uint8_t(data[i])) << 16;
    if (rest == 2) n |= uint32_t(uint8_t(data[i + 1])) << 8;
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

Result<ClientSet> NewClientSet(const ClientSetConfig& config) {
  auto parsed = ParseUrl(config.URL);
  if (!parsed) return std::move(parsed).error();
  Url url = std::move(*parsed);
  if (url.host.empty()) url.host = "localhost";
  if (url.path.empty()) url.path = "/api/v2.0";
  if (url.scheme.empty()) url.scheme = "https";
  if (url.path[0] != '/') url.path = "/" + url.path;
  auto transport = std::make_shared<const Transport>(
      config.TransportSettings ? *config.TransportSettings : TransportOptions::FromEnvironment());
  std::string auth = "Basic " + Base64Encode(config.Username + ":" + config.Password);
  return ClientSet{std::make_shared<const SkeldaAPI>(url.scheme, url.host, url.path, std::move(auth), transport)};
}

}  // namespace skelda::sdk::client
