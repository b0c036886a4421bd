// TLS of the transport through OpenSSL (loaded on first use): the client context with its trust
// store and groups, and the handshake over a connected socket with the host checks and the
// kept sessions.
#pragma once

#include <openssl/ssl.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "sdk/v2.0/client/connection.hpp"
#include "sdk/v2.0/client/tls_sessions.hpp"
#include "sdk/v2.0/client/transport.hpp"

namespace skelda::sdk::client {

// The client context, and the trust it reads only when a certificate is first checked (a
// resumed session checks none).
struct TlsContext {
  SSL_CTX* ctx = nullptr;
  std::string ca_file;
  std::string ca_pem;
  std::once_flag trust_once;
  std::string trust_error;  // why ca_file or ca_pem could not be read
  TlsContext() = default;
  TlsContext(const TlsContext&) = delete;
  TlsContext& operator=(const TlsContext&) = delete;
  ~TlsContext();
};

// Loads OpenSSL and makes the client context. The system's OpenSSL configuration holds
// (security level, protocol versions, providers); on top of it: at least TLS 1.2 (the system's
// minimum when higher), the groups of options.tls_groups, ALPN "http/1.1", and peer verification
// against options.trust (ca_file, the hashed folders of ca_dir, ca_pem) unless it is off.
Result<std::unique_ptr<TlsContext>> NewTlsContext(const TransportOptions& options);

// The handshake on c's socket for `host` (a name: SNI and a name check without partial
// wildcards; an address: an address check), finished before `until`. With `sessions`, offers
// the session kept for `key` and keeps the ones the server gives; a refused one is forgotten
// and the handshake goes on as a full one.
Status StartTls(Conn& c, TlsContext& tls, TlsSessions* sessions, const SessionKey& key, const std::string& host,
                const std::string& port, Clock::time_point until, const std::string& timeout_text);

// SHA-256 of `data` in hex, by the loaded library.
std::string Sha256Hex(std::string_view data);

// "tls: <what>: <reason>" from OpenSSL's error queue or the socket's error.
std::string TlsError(SSL* ssl, int ret, const char* what);

}  // namespace skelda::sdk::client
