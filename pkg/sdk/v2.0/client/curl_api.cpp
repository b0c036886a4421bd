// dlopen of libcurl.so.4 and resolution of the functions the transport uses.
#include "sdk/v2.0/client/curl_api.hpp"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace skelda::sdk::client {
namespace {

// Opens the shared library once per process, fills a static table of function pointers and runs
// curl_global_init before the table's address is handed out. The one-time block reports its
// outcome through `failure`: empty means success, and later calls read the same string. A failed
// load is therefore not tried again in this process.
template <typename Fn>
bool Resolve(void* lib, const char* name, Fn& out, std::string& missing) {
  out = reinterpret_cast<Fn>(dlsym(lib, name));
  if (!out) missing = name;
  return out != nullptr;
}

}  // namespace

Result<const CurlApi*> LoadCurl() {
  static std::once_flag once;
  static CurlApi api;
  static std::string failure;
  std::call_once(once, [] {
    // RTLD_NOW makes unresolved symbols of the library fail here instead of at a later call. The
    // handle is never closed, so the pointers in `api` stay valid.
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      // dlerror may return null, and a std::string must not be built from a null pointer.
      failure = std::string("failed to load libcurl: ") + (why ? why : "unknown error");
      return;
    }
    std::string missing;
    // The && chain stops at the first symbol not found, so `missing` names that one and
    // global_init is not called through a partly filled table.
    bool ok = Resolve(lib, "curl_global_init", api.global_init, missing) &&
              Resolve(lib, "curl_easy_init", api.easy_init, missing) &&
              Resolve(lib, "curl_easy_cleanup", api.easy_cleanup, missing) &&
              Resolve(lib, "curl_easy_reset", api.easy_reset, missing) &&
              Resolve(lib, "curl_easy_setopt", api.easy_setopt, missing) &&
              Resolve(lib, "curl_easy_getinfo", api.easy_getinfo, missing) &&
              Resolve(lib, "curl_easy_perform", api.easy_perform, missing) &&
              Resolve(lib, "curl_easy_strerror", api.easy_strerror, missing) &&
              Resolve(lib, "curl_slist_append", api.slist_append, missing) &&
              Resolve(lib, "curl_slist_free_all", api.slist_free_all, missing) &&
              Resolve(lib, "curl_share_init", api.share_init, missing) &&
              Resolve(lib, "curl_share_setopt", api.share_setopt, missing) &&
              Resolve(lib, "curl_share_cleanup", api.share_cleanup, missing);
    if (!ok) {
      failure = "failed to load libcurl: missing symbol " + missing;
      return;
    }
    CURLcode rc = api.global_init(CURL_GLOBAL_DEFAULT);
    if (rc != CURLE_OK) failure = std::string("failed to initialize libcurl: ") + api.easy_strerror(rc);
  });
  if (!failure.empty()) return Error(failure);
  return &api;
}

}  // namespace skelda::sdk::client
