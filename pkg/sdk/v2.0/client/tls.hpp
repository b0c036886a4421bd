// TLS of the transport through OpenSSL (loaded on first use): the client context with its trust
// store, and the handshake over a connected socket with the host checks.
#pragma once

#include <openssl/ssl.h>

#include <string>

#include "core/result.hpp"
#include "sdk/v2.0/client/connection.hpp"
#include "sdk/v2.0/client/transport.hpp"

namespace skelda::sdk::client {

// Loads OpenSSL and makes the client context: TLS 1.2 or later, peer verification against
// options.ca_file and the hashed directories of options.ca_path, ALPN "http/1.1".
Result<SSL_CTX*> NewTlsContext(const TransportOptions& options);

// The handshake on c's socket for `host` (a name: SNI and a name check without partial
// wildcards; an address: an address check), finished before `until`.
Status StartTls(Conn& c, SSL_CTX* ctx, const std::string& host, Clock::time_point until,
                const std::string& timeout_text);

// "tls: <what>: <reason>" from OpenSSL's error queue or the socket's error.
std::string TlsError(SSL* ssl, int ret, const char* what);

}  // namespace skelda::sdk::client
