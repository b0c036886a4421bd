// Handshake counts from OpenSSL's info callback, once per connection.
#include "devserver/tls_stats.hpp"

#include <openssl/rand.h>

namespace skelda::devserver {
namespace {

// Where a context keeps its TlsStats, and a connection its "counted" mark.
int ContextIndex() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}
int ConnectionIndex() {
  static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

}  // namespace

void TlsStats::Attach(SSL_CTX* ctx) {
  ctx_ = ctx;
  SSL_CTX_set_ex_data(ctx, ContextIndex(), this);
  SSL_CTX_set_info_callback(ctx, &TlsStats::OnInfo);
}

void TlsStats::OnInfo(const SSL* ssl, int where, int) {
  if (!(where & SSL_CB_HANDSHAKE_DONE)) return;
  auto* stats = static_cast<TlsStats*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), ContextIndex()));
  if (stats) stats->Count(ssl);
}

void TlsStats::Count(const SSL* ssl) {
  // With TLS 1.3 the callback also fires after each session ticket sent: one count per connection.
  auto* mutable_ssl = const_cast<SSL*>(ssl);
  if (SSL_get_ex_data(mutable_ssl, ConnectionIndex())) return;
  SSL_set_ex_data(mutable_ssl, ConnectionIndex(), mutable_ssl);
  const char* group = SSL_group_to_name(mutable_ssl, SSL_get_negotiated_group(mutable_ssl));
  std::lock_guard lock(mu_);
  ++(SSL_session_reused(mutable_ssl) ? resumed_ : full_);
  ++groups_[group ? group : "none"];
}

Json TlsStats::ToJson(const SSL* asking) const {
  std::lock_guard lock(mu_);
  int64_t full = full_, resumed = resumed_;
  auto groups_seen = groups_;
  auto* own = const_cast<SSL*>(asking);
  if (own && SSL_get_ex_data(own, ConnectionIndex())) {
    --(SSL_session_reused(own) ? resumed : full);
    const char* group = SSL_group_to_name(own, SSL_get_negotiated_group(own));
    if (--groups_seen[group ? group : "none"] == 0) groups_seen.erase(group ? group : "none");
  }
  Json groups = Json::object();
  for (const auto& [name, n] : groups_seen) groups[name] = n;
  return Json{{"full", full}, {"resumed", resumed}, {"groups", groups}};
}

void TlsStats::Clear() {
  std::lock_guard lock(mu_);
  full_ = resumed_ = 0;
  groups_.clear();
}

bool TlsStats::RotateTicketKeys() {
  if (!ctx_) return false;
  unsigned char keys[80];
  if (RAND_bytes(keys, sizeof keys) != 1) return false;
  return SSL_CTX_set_tlsext_ticket_keys(ctx_, keys, sizeof keys) == 1;
}

bool TlsStats::SetTicketLifetime(long seconds) {
  if (!ctx_ || seconds <= 0) return false;
  SSL_CTX_set_timeout(ctx_, seconds);
  return true;
}

}  // namespace skelda::devserver
