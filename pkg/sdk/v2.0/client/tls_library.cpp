#include "sdk/v2.0/client/tls_library.hpp"

#include <dlfcn.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace skelda::sdk::client {
namespace {

// The soname of OpenSSL 3, the ABI the prototypes above come from.
constexpr const char* kLibrary = "libssl.so.3";

TlsLibrary g_table;
std::string g_error;

void Load() {
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    g_error = std::string("tls: cannot load ") + kLibrary + (why ? std::string(": ") + why : std::string());
    return;
  }
  TlsLibrary table;
  // dlsym on the handle searches libssl and the libraries it depends on (libcrypto).
#define SKELDA_TLS_LOAD(name)                                                          \
  table.name = reinterpret_cast<decltype(table.name)>(dlsym(handle, #name));           \
  if (!table.name) {                                                                   \
    g_error = std::string("tls: ") + kLibrary + " has no function " #name;              \
    return;                                                                            \
  }
  SKELDA_TLS_FUNCTIONS(SKELDA_TLS_LOAD)
#undef SKELDA_TLS_LOAD
  // The system configuration is read as OpenSSL always does. OpenSSL's exit-time clean-up only
  // frees memory the ending process gives back anyway; sanitizer builds keep it for the leak check.
  uint64_t init = OPENSSL_INIT_LOAD_CONFIG;
#ifndef __SANITIZE_ADDRESS__
  init |= OPENSSL_INIT_NO_ATEXIT;
#endif
  if (table.OPENSSL_init_ssl(init, nullptr) != 1) {
    g_error = std::string("tls: ") + kLibrary + " failed to initialise";
    return;
  }
  g_table = table;
}

std::once_flag g_once;

}  // namespace

Result<const TlsLibrary*> LoadTlsLibrary() {
  std::call_once(g_once, Load);
  if (!g_error.empty()) return Error(g_error);
  return &g_table;
}

const TlsLibrary& Tls() { return g_table; }

}  // namespace skelda::sdk::client
