// The TLS context and handshakes, over a BIO of our own on the non-blocking socket.
#include "sdk/v2.0/client/tls.hpp"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string_view>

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

}  // namespace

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

Status StartTls(Conn& c, SSL_CTX* ctx, const std::string& host, Clock::time_point until,
                const std::string& timeout_text) {
  c.ssl = Tls().SSL_new(ctx);
  if (!c.ssl) return Error("tls: failed to create a TLS session");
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
    if (r == 1) return Ok();
    int err = Tls().SSL_get_error(c.ssl, r);
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
      SKELDA_TRY(WaitFor(c.fd, err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, until, timeout_text));
      continue;
    }
    if (long v = Tls().SSL_get_verify_result(c.ssl); v != X509_V_OK)
      return Error(std::string("tls: failed to verify certificate: ") + Tls().X509_verify_cert_error_string(v));
    return Error(TlsError(c.ssl, r, "handshake"));
  }
}

}  // namespace skelda::sdk::client
