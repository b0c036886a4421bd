// TLS of the transport through OpenSSL (loaded on first use): the client context with its trust
// store, the sessions it keeps for resumption, and the handshake over a connected socket with the
// host checks.
#pragma once

#include <openssl/ssl.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include "core/result.hpp"
#include "sdk/v2.0/client/connection.hpp"
#include "sdk/v2.0/client/transport.hpp"

namespace skelda::sdk::client {

// Loads OpenSSL and makes the client context: TLS 1.2 or later, peer verification against
// options.ca_file and the hashed directories of options.ca_path, ALPN "http/1.1". Its new
// sessions go to the TlsSessions of the connection that received them.
Result<SSL_CTX*> NewTlsContext(const TransportOptions& options);

// The sessions of one context's verified handshakes, by host and port, for the next connections
// to resume. One context has one trust store, so a session is only offered to the same host,
// port and verification settings that accepted its certificate. The first connection to a
// host makes the full handshake; connections started meanwhile wait a little for its session
// (with TLS 1.3 it arrives just after the handshake) instead of making full handshakes of their own.
class TlsSessions {
 public:
  TlsSessions() = default;
  ~TlsSessions();
  TlsSessions(const TlsSessions&) = delete;
  TlsSessions& operator=(const TlsSessions&) = delete;

  // A session for `key` (the caller frees it), or nullptr: then the caller makes a full
  // handshake, and `leader` tells whether the others wait for it. While a full handshake for key
  // is under way, waits for its session until `until`.
  SSL_SESSION* Acquire(const std::string& key, Clock::time_point until, bool& leader);
  // Keeps `session` (and frees it later) as key's session to resume.
  void Put(const std::string& key, SSL_SESSION* session);
  // The leader's handshake failed, or its first answer arrived: a session it was given is in by
  // now, and the connections waiting for one stop waiting.
  void Settle(const std::string& key);

 private:
  struct Entry {
    SSL_SESSION* session = nullptr;
    bool in_flight = false;  // a leader's full handshake is under way
    bool settled = false;    // a leader finished: nobody waits any more
  };
  std::mutex mu_;
  std::condition_variable cv_;
  std::map<std::string, Entry> entries_;
};

// The handshake on c's socket for `host` (a name: SNI and a name check without partial
// wildcards; an address: an address check), finished before `until`. With `sessions`, resumes
// the session of an earlier handshake with host:port, waiting for one under way until `wait_until`.
Status StartTls(Conn& c, SSL_CTX* ctx, TlsSessions* sessions, const std::string& host, const std::string& port,
                Clock::time_point wait_until, Clock::time_point until, const std::string& timeout_text);

// "tls: <what>: <reason>" from OpenSSL's error queue or the socket's error.
std::string TlsError(SSL* ssl, int ret, const char* what);

}  // namespace skelda::sdk::client
