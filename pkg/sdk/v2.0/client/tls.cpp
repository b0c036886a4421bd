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
// the connection's kept sessions as a copy: OpenSSL marks a connection's own session as not
// resumable when the connection ends without a close_notify or takes the next ticket.
int NewSession(SSL* ssl, SSL_SESSION* session) {
  auto* c = static_cast<Conn*>(Tls().SSL_get_ex_data(ssl, 0));
  if (!c || !c->sessions) return 0;
  // Only a verified peer's session is kept (with verification off, under a key of its own).
  if (c->verify && Tls().SSL_get_verify_result(ssl) != X509_V_OK) return 0;
  if (SSL_SESSION* copy = Tls().SSL_SESSION_dup(session))
    c->sessions->Put(c->session_key, copy, Tls().SSL_session_reused(ssl) != 1);
  return 0;
}

// Adds the certificates of a PEM text to the context's trust store.
Status AddPemCertificates(SSL_CTX* ctx, const std::string& pem) {
  BIO* bio = Tls().BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (!bio) return Error("tls: cannot read the CA certificates given in memory");
  int added = 0;
  while (X509* cert = Tls().PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    if (Tls().X509_STORE_add_cert(Tls().SSL_CTX_get_cert_store(ctx), cert) == 1) ++added;
    Tls().X509_free(cert);
  }
  Tls().BIO_free(bio);
  if (added == 0) return Error("tls: the CA certificates given in memory hold no certificate");
  return Ok();
}

// The check of a server's chain: the CA file and the certificates in memory are read into the
// trust store on the first check of the context (a whole CA bundle costs tens of milliseconds,
// which a resumed session never needs), then the chain is checked as OpenSSL always does.
int VerifyChain(X509_STORE_CTX* chain, void* arg) {
  auto* tls = static_cast<TlsContext*>(arg);
  std::call_once(tls->trust_once, [tls] {
    if (!tls->ca_file.empty() && Tls().SSL_CTX_load_verify_file(tls->ctx, tls->ca_file.c_str()) != 1)
      tls->trust_error = "tls: cannot read the CA certificates of " + Quote(tls->ca_file);
    else if (!tls->ca_pem.empty())
      if (auto added = AddPemCertificates(tls->ctx, tls->ca_pem); !added) tls->trust_error = added.error().Text();
    Tls().ERR_clear_error();
  });
  if (!tls->trust_error.empty()) {
    Tls().X509_STORE_CTX_set_error(chain, X509_V_ERR_UNSPECIFIED);
    return 0;
  }
  return Tls().X509_verify_cert(chain);
}

}  // namespace

std::string Sha256Hex(std::string_view data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (Tls().EVP_Digest(data.data(), data.size(), md, &len, Tls().EVP_sha256(), nullptr) != 1) return "-";
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < len; ++i) {
    out += kHex[md[i] >> 4];
    out += kHex[md[i] & 0xf];
  }
  return out;
}

std::string TlsError(SSL* ssl, int ret, const char* what) {
  int err = Tls().SSL_get_error(ssl, ret);
  unsigned long e = Tls().ERR_get_error();
  if (e != 0) {
    char buf[256];
    Tls().ERR_error_string_n(e, buf, sizeof buf);
    // A plain http server answers the ClientHello with text that OpenSSL reads as a bad record.
    if (ERR_GET_LIB(e) == ERR_LIB_SSL && ERR_GET_REASON(e) == SSL_R_WRONG_VERSION_NUMBER)
      return std::string("tls: ") + what +
             ": the server answered in plain http, not https: give the address with http:// if it has no TLS";
    const char* reason = Tls().ERR_reason_error_string(e);
    return std::string("tls: ") + what + ": " + (reason ? reason : buf);
  }
  if (err == SSL_ERROR_SYSCALL && errno != 0) return std::string("tls: ") + what + ": " + std::strerror(errno);
  return std::string("tls: ") + what + ": connection closed by the server";
}

TlsContext::~TlsContext() {
  if (ctx) Tls().SSL_CTX_free(ctx);
}

Result<std::unique_ptr<TlsContext>> NewTlsContext(const TransportOptions& options) {
  if (auto lib = LoadTlsLibrary(); !lib) return std::move(lib).error();
  auto tls = std::make_unique<TlsContext>();
  SSL_CTX* ctx = tls->ctx = Tls().SSL_CTX_new(Tls().TLS_client_method());
  if (!ctx) return Error("tls: failed to create the TLS context");
  // Never below the system's minimum: only raised to TLS 1.2 when it allows less.
  long system_min = Tls().SSL_CTX_ctrl(ctx, SSL_CTRL_GET_MIN_PROTO_VERSION, 0, nullptr);
  if (system_min < TLS1_2_VERSION) Tls().SSL_CTX_ctrl(ctx, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
  if (!options.tls_groups.empty() &&
      Tls().SSL_CTX_ctrl(ctx, SSL_CTRL_SET_GROUPS_LIST, 0, const_cast<char*>(options.tls_groups.c_str())) != 1) {
    Tls().ERR_clear_error();
    return Error("tls: the key exchange groups " + Quote(options.tls_groups) + " are not a list this OpenSSL knows (" +
                 kTlsGroupsVariable + " gives another)");
  }
  const TlsTrust& trust = options.trust;
  Tls().SSL_CTX_set_verify(ctx, trust.verify ? SSL_VERIFY_PEER : SSL_VERIFY_NONE, nullptr);
  tls->ca_file = trust.ca_file;
  tls->ca_pem = trust.ca_pem;
  Tls().SSL_CTX_set_cert_verify_callback(ctx, VerifyChain, tls.get());
  Tls().SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
  Tls().SSL_CTX_ctrl(ctx, SSL_CTRL_MODE, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER, nullptr);
  // Sessions are kept by TlsSessions, by server and settings, never looked up by OpenSSL itself.
  Tls().SSL_CTX_ctrl(ctx, SSL_CTRL_SET_SESS_CACHE_MODE, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE,
                     nullptr);
  Tls().SSL_CTX_sess_set_new_cb(ctx, NewSession);
  static const unsigned char kAlpn[] = {8, 'h', 't', 't', 'p', '/', '1', '.', '1'};
  Tls().SSL_CTX_set_alpn_protos(ctx, kAlpn, sizeof kAlpn);
  // A hashed directory: OpenSSL reads only the certificates a chain needs, when it needs them.
  std::string_view dirs = trust.ca_dir;
  while (!dirs.empty()) {
    size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (!dir.empty()) Tls().SSL_CTX_load_verify_dir(ctx, dir.c_str());
    dirs = colon == std::string_view::npos ? "" : dirs.substr(colon + 1);
  }
  Tls().ERR_clear_error();
  return tls;
}

Status StartTls(Conn& c, TlsContext& tls, TlsSessions* sessions, const SessionKey& key, const std::string& host,
                const std::string& port, Clock::time_point until, const std::string& timeout_text) {
  c.ssl = Tls().SSL_new(tls.ctx);
  if (!c.ssl) return Error("tls: failed to create a TLS session");
  Tls().SSL_set_ex_data(c.ssl, 0, &c);
  c.verify = Tls().SSL_CTX_get_verify_mode(tls.ctx) != SSL_VERIFY_NONE;
  bool offered = false;
  if (sessions) {
    c.sessions = sessions;
    c.session_key = key;
    if (SSL_SESSION* s = sessions->Find(key)) {
      offered = Tls().SSL_set_session(c.ssl, s) == 1;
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
      const bool resumed = Tls().SSL_session_reused(c.ssl) == 1;
      if (offered && !resumed) sessions->Refused(key);
      if (log::Enabled(log::Level::kDebug)) {
        const char* group = Tls().SSL_group_to_name(
            c.ssl, static_cast<int>(Tls().SSL_ctrl(c.ssl, SSL_CTRL_GET_NEGOTIATED_GROUP, 0, nullptr)));
        log::Debug("tls: {} handshake with {} port {} ({}){}", resumed ? "resumed" : "full", host, port,
                   group ? group : "no key exchange", offered && !resumed ? ", the kept session was refused" : "");
      }
      return Ok();
    }
    int err = Tls().SSL_get_error(c.ssl, r);
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
      SKELDA_TRY(WaitFor(c.fd, err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, until, timeout_text));
      continue;
    }
    if (!tls.trust_error.empty()) return Error(tls.trust_error);
    if (long v = Tls().SSL_get_verify_result(c.ssl); v != X509_V_OK) {
      std::string text = std::string("tls: failed to verify certificate: ") + Tls().X509_verify_cert_error_string(v);
      // A chain that ends at a CA nobody said to trust: name the way to trust it.
      if (v == X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT || v == X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN ||
          v == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY || v == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT ||
          v == X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE)
        text += "; trust its CA with `skelda login --ca-file`";
      return Error(text);
    }
    return Error(TlsError(c.ssl, r, "handshake"));
  }
}

}  // namespace skelda::sdk::client
