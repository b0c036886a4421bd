// The TLS context and handshakes, over a BIO of our own on the non-blocking socket.
#include "sdk/v2.0/client/tls.hpp"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "core/log.hpp"
#include "core/quote.hpp"
#include "sdk/v2.0/client/proxy.hpp"
#include "sdk/v2.0/client/tls_library.hpp"

namespace skelda::sdk::client {
namespace {

// A socket BIO that writes with MSG_NOSIGNAL: a peer that closed never raises SIGPIPE.
BIO_METHOD* SocketMethod() {
  static BIO_METHOD* method = [] {
    BIO_METHOD* m = Tls().BIO_meth_new(Tls().BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "skelda socket");
    Tls().BIO_meth_set_create(m, [](BIO* b) {
      Tls().BIO_set_init(b, 1);
      return 1;
    });
    Tls().BIO_meth_set_write(m, [](BIO* b, const char* data, int n) {
      Tls().BIO_clear_flags(b, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
      ssize_t r = ::send(static_cast<int>(reinterpret_cast<intptr_t>(Tls().BIO_get_data(b))), data,
                         static_cast<size_t>(n), MSG_NOSIGNAL);
      if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        Tls().BIO_set_flags(b, BIO_FLAGS_WRITE | BIO_FLAGS_SHOULD_RETRY);
      return static_cast<int>(r);
    });
    Tls().BIO_meth_set_read(m, [](BIO* b, char* data, int n) {
      Tls().BIO_clear_flags(b, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
      ssize_t r =
          ::recv(static_cast<int>(reinterpret_cast<intptr_t>(Tls().BIO_get_data(b))), data, static_cast<size_t>(n), 0);
      if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        Tls().BIO_set_flags(b, BIO_FLAGS_READ | BIO_FLAGS_SHOULD_RETRY);
      return static_cast<int>(r);
    });
    Tls().BIO_meth_set_ctrl(m, [](BIO*, int cmd, long, void*) -> long { return cmd == BIO_CTRL_FLUSH ? 1 : 0; });
    return m;
  }();
  return method;
}

// OpenSSL's new session (after the handshake with TLS 1.2, with each ticket with TLS 1.3) goes to
// the connection's cache as a copy: OpenSSL marks a connection's own session as not resumable
// when the connection ends without a close_notify or takes the next ticket.
int NewSession(SSL* ssl, SSL_SESSION* session) {
  auto* c = static_cast<Conn*>(Tls().SSL_get_ex_data(ssl, 0));
  if (c && c->sessions)
    if (SSL_SESSION* copy = Tls().SSL_SESSION_dup(session)) c->sessions->Put(c->session_key, copy);
  return 0;
}

}  // namespace

TlsSessions::~TlsSessions() {
  for (auto& [key, e] : entries_)
    if (e.session) Tls().SSL_SESSION_free(e.session);
}

SSL_SESSION* TlsSessions::Acquire(const std::string& key, Clock::time_point until, bool& leader) {
  std::unique_lock lock(mu_);
  Entry& e = entries_[key];
  leader = false;
  cv_.wait_until(lock, until, [&] { return e.session || !e.in_flight; });
  // A copy of its own for each connection, for the same reason.
  if (e.session) return Tls().SSL_SESSION_dup(e.session);
  if (!e.in_flight && !e.settled) leader = e.in_flight = true;
  return nullptr;
}

void TlsSessions::Put(const std::string& key, SSL_SESSION* session) {
  {
    std::lock_guard lock(mu_);
    Entry& e = entries_[key];
    if (e.session) Tls().SSL_SESSION_free(e.session);
    e.session = session;
  }
  cv_.notify_all();
}

void TlsSessions::Settle(const std::string& key) {
  {
    std::lock_guard lock(mu_);
    Entry& e = entries_[key];
    e.in_flight = false;
    e.settled = true;
  }
  cv_.notify_all();
}

std::string TlsError(SSL* ssl, int ret, const char* what) {
  int err = Tls().SSL_get_error(ssl, ret);
  unsigned long e = Tls().ERR_get_error();
  if (e != 0) {
    char buf[256];
    Tls().ERR_error_string_n(e, buf, sizeof buf);
    const char* reason = Tls().ERR_reason_error_string(e);
    return std::string("tls: ") + what + ": " + (reason ? reason : buf);
  }
  if (err == SSL_ERROR_SYSCALL && errno != 0) return std::string("tls: ") + what + ": " + std::strerror(errno);
  return std::string("tls: ") + what + ": connection closed by the server";
}

Result<SSL_CTX*> NewTlsContext(const TransportOptions& options) {
  if (auto lib = LoadTlsLibrary(); !lib) return std::move(lib).error();
  SSL_CTX* ctx = Tls().SSL_CTX_new(Tls().TLS_client_method());
  if (!ctx) return Error("tls: failed to create the TLS context");
  Tls().SSL_CTX_ctrl(ctx, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
  Tls().SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  Tls().SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
  Tls().SSL_CTX_ctrl(ctx, SSL_CTRL_MODE, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER, nullptr);
  // Sessions are kept by TlsSessions, by host and port, never looked up by OpenSSL itself.
  Tls().SSL_CTX_ctrl(ctx, SSL_CTRL_SET_SESS_CACHE_MODE, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE,
                     nullptr);
  Tls().SSL_CTX_sess_set_new_cb(ctx, NewSession);
  static const unsigned char kAlpn[] = {8, 'h', 't', 't', 'p', '/', '1', '.', '1'};
  Tls().SSL_CTX_set_alpn_protos(ctx, kAlpn, sizeof kAlpn);
  if (!options.ca_file.empty() && Tls().SSL_CTX_load_verify_file(ctx, options.ca_file.c_str()) != 1) {
    Tls().SSL_CTX_free(ctx);
    return Error("tls: cannot read the CA certificates of " + Quote(options.ca_file));
  }
  // A hashed directory: OpenSSL reads only the certificates a chain needs, when it needs them.
  std::string_view dirs = options.ca_path;
  while (!dirs.empty()) {
    size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (!dir.empty()) Tls().SSL_CTX_load_verify_dir(ctx, dir.c_str());
    dirs = colon == std::string_view::npos ? "" : dirs.substr(colon + 1);
  }
  Tls().ERR_clear_error();
  return ctx;
}

Status StartTls(Conn& c, SSL_CTX* ctx, TlsSessions* sessions, const std::string& host, const std::string& port,
                Clock::time_point wait_until, Clock::time_point until, const std::string& timeout_text) {
  c.ssl = Tls().SSL_new(ctx);
  if (!c.ssl) return Error("tls: failed to create a TLS session");
  Tls().SSL_set_ex_data(c.ssl, 0, &c);
  if (sessions) {
    // Host and port as connected: the name checked below and sent as SNI is the host itself.
    c.sessions = sessions;
    c.session_key = host + " " + port;
    if (SSL_SESSION* s = sessions->Acquire(c.session_key, std::min(wait_until, until), c.session_leader)) {
      Tls().SSL_set_session(c.ssl, s);
      Tls().SSL_SESSION_free(s);
    }
  }
  BIO* bio = Tls().BIO_new(SocketMethod());
  Tls().BIO_set_data(bio, reinterpret_cast<void*>(static_cast<intptr_t>(c.fd)));
  Tls().SSL_set_bio(c.ssl, bio, bio);
  if (!AddressBytes(host).empty()) {
    Tls().X509_VERIFY_PARAM_set1_ip_asc(Tls().SSL_get0_param(c.ssl), host.c_str());
  } else {
    Tls().SSL_ctrl(c.ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, const_cast<char*>(host.c_str()));
    // "f*.example.test" names no host: only a whole leftmost label may be a wildcard. A
    // certificate with no DNS name keeps matching by its common name.
    Tls().SSL_set_hostflags(c.ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    Tls().SSL_set1_host(c.ssl, host.c_str());
  }
  for (;;) {
    Tls().ERR_clear_error();
    int r = Tls().SSL_connect(c.ssl);
    if (r == 1) {
      log::Debug("tls: {} handshake with {} port {}", Tls().SSL_session_reused(c.ssl) ? "resumed" : "full", host, port);
      return Ok();
    }
    int err = Tls().SSL_get_error(c.ssl, r);
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
      SKELDA_TRY(WaitFor(c.fd, err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, until, timeout_text));
      continue;
    }
    if (c.session_leader) {
      c.session_leader = false;
      sessions->Settle(c.session_key);
    }
    if (long v = Tls().SSL_get_verify_result(c.ssl); v != X509_V_OK)
      return Error(std::string("tls: failed to verify certificate: ") + Tls().X509_verify_cert_error_string(v));
    return Error(TlsError(c.ssl, r, "handshake"));
  }
}

}  // namespace skelda::sdk::client
