// OpenSSL's libssl (with its libcrypto), loaded with dlopen on the first https request: linked
// into the binary, the two libraries cost every command, http or none, milliseconds in the
// dynamic loader. Calls go through a table of the functions the transport uses, typed from
// OpenSSL's own prototypes.
#pragma once

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "core/result.hpp"

namespace skelda::sdk::client {

// clang-format off
#define SKELDA_TLS_FUNCTIONS(X)                                                                                      \
  X(BIO_clear_flags) X(BIO_get_data) X(BIO_get_new_index) X(BIO_meth_new) X(BIO_meth_set_create)                     \
  X(BIO_meth_set_ctrl) X(BIO_meth_set_read) X(BIO_meth_set_write) X(BIO_new) X(BIO_set_data) X(BIO_set_flags)        \
  X(BIO_set_init) X(ERR_clear_error) X(ERR_error_string_n) X(ERR_get_error) X(ERR_peek_error)                        \
  X(ERR_reason_error_string) X(SSL_CTX_ctrl) X(SSL_CTX_free) X(SSL_CTX_load_verify_dir)                              \
  X(SSL_CTX_load_verify_file) X(SSL_CTX_new) X(SSL_CTX_set_alpn_protos) X(SSL_CTX_set_options)                       \
  X(SSL_CTX_set_verify) X(SSL_connect) X(SSL_ctrl) X(SSL_free) X(SSL_get0_param) X(SSL_get_error)                    \
  X(SSL_get_verify_result) X(SSL_new) X(SSL_pending) X(SSL_read_ex) X(SSL_set1_host) X(SSL_set_bio)                  \
  X(SSL_set_hostflags) X(SSL_write_ex) X(SSL_CTX_sess_set_new_cb) X(SSL_SESSION_dup) X(SSL_SESSION_free)             \
  X(SSL_get_ex_data) X(SSL_session_reused) X(SSL_set_ex_data) X(SSL_set_session) X(TLS_client_method)                \
  X(X509_VERIFY_PARAM_set1_ip_asc) X(X509_verify_cert_error_string) X(OPENSSL_init_ssl) X(i2d_SSL_SESSION)           \
  X(d2i_SSL_SESSION) X(SSL_SESSION_get_time) X(SSL_SESSION_get_timeout) X(SSL_SESSION_get_ticket_lifetime_hint)      \
  X(SSL_SESSION_get0_peer) X(SSL_SESSION_is_resumable) X(SSL_SESSION_up_ref) X(X509_get0_notAfter)                   \
  X(ASN1_TIME_to_tm) X(BIO_new_mem_buf) X(BIO_free) X(PEM_read_bio_X509) X(X509_STORE_add_cert)                      \
  X(SSL_CTX_get_cert_store) X(X509_free) X(EVP_Digest) X(EVP_sha256) X(SSL_group_to_name)                            \
  X(SSL_CTX_get_verify_mode) X(SSL_CTX_set_cert_verify_callback) X(X509_verify_cert)                                 \
  X(X509_STORE_CTX_set_error)
// clang-format on

struct TlsLibrary {
#define SKELDA_TLS_MEMBER(name) decltype(&::name) name = nullptr;
  SKELDA_TLS_FUNCTIONS(SKELDA_TLS_MEMBER)
#undef SKELDA_TLS_MEMBER
};

// Loads the library once per process; later calls give the same table or the same error.
Result<const TlsLibrary*> LoadTlsLibrary();

// The loaded table: only for code that runs after LoadTlsLibrary succeeded.
const TlsLibrary& Tls();

}  // namespace skelda::sdk::client
