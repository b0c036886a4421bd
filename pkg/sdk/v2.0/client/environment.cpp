// The transport's settings from the environment: proxies, trust store, request deadline.
#include <cctype>
#include <cstdlib>
#include <optional>

#include "core/log.hpp"
#include "sdk/v2.0/client/connection.hpp"
#include "sdk/v2.0/client/transport.hpp"

namespace skelda::sdk::client {
namespace {

using std::chrono::milliseconds;

std::string Env(const char* lower, const char* upper) {
  const char* v = std::getenv(lower);
  if (v && *v) return v;
  v = upper ? std::getenv(upper) : nullptr;
  return v && *v ? v : "";
}

// "90", "90s", "1500ms", "10m", "1h" → a positive duration.
std::optional<milliseconds> ParseDuration(std::string_view text) {
  size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  if (digits == 0 || digits > 9) return std::nullopt;
  long long n = std::stoll(std::string(text.substr(0, digits)));
  std::string_view unit = text.substr(digits);
  long long scale = unit.empty() || unit == "s" ? 1000
                    : unit == "ms"              ? 1
                    : unit == "m"               ? 60000
                    : unit == "h"               ? 3600000
                                                : 0;
  if (scale == 0 || n <= 0) return std::nullopt;
  return milliseconds(n * scale);
}

}  // namespace

TransportOptions TransportOptions::FromEnvironment() {
  TransportOptions o;
  o.http_proxy = Env("http_proxy", "HTTP_PROXY");
  o.https_proxy = Env("https_proxy", "HTTPS_PROXY");
  o.no_proxy = Env("no_proxy", "NO_PROXY");
  o.ca_file = Env("SSL_CERT_FILE", nullptr);
  if (std::string dir = Env("SSL_CERT_DIR", nullptr); !dir.empty()) o.ca_path = dir;
  if (std::string t = Env(kRequestTimeoutVariable, nullptr); !t.empty()) {
    if (auto d = ParseDuration(t))
      o.request_deadline = *d;
    else
      log::Warn("{}={}: not a duration such as 90s or 10m; the request deadline stays {}", kRequestTimeoutVariable, t,
                DurationText(o.request_deadline));
  }
  return o;
}

}  // namespace skelda::sdk::client
