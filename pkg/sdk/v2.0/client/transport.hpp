// The HTTP transport of the REST client: HTTP/1.1 over our own sockets with a keep-alive pool,
// TLS through OpenSSL, proxies and redirects by our own rules, and every connection setting of the
// client in one place. Safe for concurrent requests.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"

namespace skelda::sdk::client {

// The variable that overrides the request deadline: "90", "90s", "1500ms", "10m".
inline constexpr const char* kRequestTimeoutVariable = "SKELDA_REQUEST_TIMEOUT";

struct HttpResponse;

// One request of Transport::Do as it went out and what came back: every redirect is an exchange
// of its own. `response` is null when the exchange failed, and `failure` then says why.
struct ExchangeRecord {
  std::string_view method;
  std::string_view url;
  const std::vector<std::string>& headers;  // "Name: value", as given to the transport
  const std::optional<std::string>& body;
  const HttpResponse* response;
  std::string_view failure;
  std::chrono::microseconds took;
};
// Told of every exchange (e.g. the trace of trace.hpp); called on the requesting thread.
using ExchangeObserver = std::function<void(const ExchangeRecord&)>;

struct TransportOptions {
  static constexpr std::chrono::milliseconds kDefaultRequestDeadline{5 * 60 * 1000};
  std::chrono::milliseconds connect_timeout{30000};  // name resolution and TCP connect
  std::chrono::milliseconds tls_handshake_timeout{10000};
  // Connections resume the TLS session of the first handshake with their host. One opened while
  // that handshake is under way waits at most tls_session_wait for its session, when its own TCP
  // connect (and proxy CONNECT) took less than tls_session_near. The session comes about two round
  // trips after the connection is up: near the server (loopback, a LAN) that costs less than the
  // cryptography of a full handshake, further away more.
  std::chrono::milliseconds tls_session_wait{50};
  std::chrono::milliseconds tls_session_near{2};
  std::chrono::seconds keepalive{30};
  size_t max_idle_connections = 100;
  std::chrono::seconds idle_connection_timeout{90};
  // A request whose answer stalls (no byte received) this long fails.
  std::chrono::milliseconds response_stall_timeout{60000};
  // Every request, redirects included, ends within this time however slowly its answer moves.
  std::chrono::milliseconds request_deadline{kDefaultRequestDeadline};
  // No answer of the API comes near this: the largest, a page of 100 records, is a few MiB.
  size_t max_body_bytes = size_t{64} << 20;

  // Proxies ("" means none), the proxy exceptions, and the trust store.
  std::string http_proxy;
  std::string https_proxy;
  std::string no_proxy;
  std::string ca_file;                     // a PEM bundle; empty: none
  std::string ca_path = "/etc/ssl/certs";  // a hashed CA directory (list separated by ':'); empty: none

  ExchangeObserver observer;  // may be empty

  // Proxies from http_proxy/HTTP_PROXY, https_proxy/HTTPS_PROXY, no_proxy/NO_PROXY (the lower-case
  // name wins when both are set); trust store from SSL_CERT_FILE and SSL_CERT_DIR; the request
  // deadline from SKELDA_REQUEST_TIMEOUT (a value that does not read as a duration is ignored);
  // the trace on standard error when TraceWanted (trace.hpp).
  static TransportOptions FromEnvironment();
};

struct HttpRequest {
  std::string method;  // "GET", "POST", ...
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::optional<std::string> body;
  std::optional<std::chrono::milliseconds> timeout;  // the whole exchange, when shorter than the deadline
};

struct HttpResponse {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // of the final answer, in order
  std::string body;
  // The first value of a header, matched without regard to case.
  std::optional<std::string> Header(std::string_view name) const;
};

class Transport {
 public:
  explicit Transport(TransportOptions options);
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // Sends one request. A failure to send or receive reads `Get "<url>": <cause>`.
  Result<HttpResponse> Do(const HttpRequest& request) const;

  const TransportOptions& Options() const;

  // Sets TLS up now (loads the library, builds its context) instead of on the first https
  // request, so that requests started together find it ready; they meet the same outcome.
  Status PrepareTls() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// "GET" → "Get": the method as transport errors name it.
std::string MethodTitle(std::string_view method);

}  // namespace skelda::sdk::client
