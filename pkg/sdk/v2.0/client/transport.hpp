// The HTTP transport of the REST client: HTTP/1.1 over our own sockets with a keep-alive pool,
// TLS through OpenSSL with sessions kept across processes, proxies and redirects by our own
// rules, and every connection setting of the client in one place. Safe for concurrent requests.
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

#include "core/env.hpp"
#include "core/result.hpp"

namespace skelda::sdk::client {

// The variable that overrides the request deadline: "90", "90s", "1500ms", "10m".
inline constexpr const char* kRequestTimeoutVariable = "SKELDA_REQUEST_TIMEOUT";
// The variable that replaces the key exchange groups offered, in OpenSSL's list form ("P-256:P-384").
inline constexpr const char* kTlsGroupsVariable = "SKELDA_TLS_GROUPS";
// X25519 first: its key share costs a twentieth of P-384's.
inline constexpr const char* kDefaultTlsGroups = "X25519:P-256:P-384:P-521";

// What a server certificate is checked against. Every member is part of the key of a kept TLS
// session: a session is only resumed under the trust that verified it.
struct TlsTrust {
  std::string ca_file;                    // a PEM bundle; empty: none
  std::string ca_dir = "/etc/ssl/certs";  // hashed CA directories, separated by ':'; empty: none
  std::string ca_pem;                     // PEM certificates held in memory; empty: none
  bool verify = true;                     // false: neither the certificate nor the host is checked
};

// Where TLS sessions are kept for the next processes: one file per server and settings in `dir`
// (made 0700 when missing), sealed and opened by the two functions (the encryption of stored
// passwords). Without a directory or with a missing function, sessions live in the process only.
struct TlsSessionFiles {
  std::string dir;
  std::function<Result<std::string>(std::string_view)> seal;
  std::function<Result<std::string>(std::string_view)> open;
};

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
  std::chrono::seconds keepalive{30};
  size_t max_idle_connections = 100;
  std::chrono::seconds idle_connection_timeout{90};
  // A request whose answer stalls (no byte received) this long fails.
  std::chrono::milliseconds response_stall_timeout{60000};
  // Every request, redirects included, ends within this time however slowly its answer moves.
  std::chrono::milliseconds request_deadline{kDefaultRequestDeadline};
  // No answer of the API comes near this: the largest, a page of 100 records, is a few MiB.
  size_t max_body_bytes = size_t{64} << 20;

  // Proxies ("" means none) and the proxy exceptions.
  std::string http_proxy;
  std::string https_proxy;
  std::string no_proxy;
  TlsTrust trust;
  // The key exchange groups offered, in order; the system's OpenSSL configuration still sets
  // everything else (security level, protocol versions, providers).
  std::string tls_groups = kDefaultTlsGroups;
  TlsSessionFiles tls_sessions;

  ExchangeObserver observer;  // may be empty

  // Proxies from http_proxy/HTTP_PROXY, https_proxy/HTTPS_PROXY, no_proxy/NO_PROXY (the lower-case
  // name wins when both are set); trust store from SSL_CERT_FILE and SSL_CERT_DIR; the groups from
  // SKELDA_TLS_GROUPS; the request deadline from SKELDA_REQUEST_TIMEOUT (a value that does not
  // read as a duration is ignored); the trace on standard error when TraceWanted (trace.hpp).
  static TransportOptions FromEnvironment(const Env& env);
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

// Removes the kept TLS sessions of the server at `url` (any port given, else the scheme's) from
// `dir`, whatever the settings they were made under. A missing folder or file is no error.
void ForgetTlsSessions(const std::string& dir, std::string_view url);

// "GET" → "Get": the method as transport errors name it.
std::string MethodTitle(std::string_view method);

}  // namespace skelda::sdk::client
