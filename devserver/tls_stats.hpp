// The server's TLS handshakes counted (full or resumed, by key exchange group), and its session
// ticket keys, which a test can change so that every ticket given before is refused.
#pragma once

#include <openssl/ssl.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "devserver/http.hpp"

namespace skelda::devserver {

class TlsStats {
 public:
  // Counts every handshake `ctx` completes from now on; the stats outlive the context's use.
  void Attach(SSL_CTX* ctx);
  // {"full": N, "resumed": N, "groups": {"x25519": N, ...}}, leaving out the handshake of the
  // connection that asks (`asking`, may be null).
  Json ToJson(const SSL* asking) const;
  void Clear();
  // New random ticket keys: tickets given before no longer open, so their holders make full
  // handshakes. False without TLS or when OpenSSL refuses.
  bool RotateTicketKeys();
  // The lifetime of the tickets given from now on, in seconds.
  bool SetTicketLifetime(long seconds);

 private:
  static void OnInfo(const SSL* ssl, int where, int ret);
  void Count(const SSL* ssl);

  SSL_CTX* ctx_ = nullptr;
  mutable std::mutex mu_;
  int64_t full_ = 0;
  int64_t resumed_ = 0;
  std::map<std::string, int64_t> groups_;
};

}  // namespace skelda::devserver
