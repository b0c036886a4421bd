// libcurl, loaded with dlopen on first use so that commands without network pay nothing for it.
#pragma once

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "core/result.hpp"

namespace skelda::sdk::client {

// The libcurl functions the transport uses, typed by the real prototypes.
struct CurlApi {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_reset) easy_reset;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_share_init) share_init;
  decltype(&curl_share_setopt) share_setopt;
  decltype(&curl_share_cleanup) share_cleanup;
};

// Loads libcurl.so.4 and runs curl_global_init, once per process; later calls return the same result.
Result<const CurlApi*> LoadCurl();

}  // namespace skelda::sdk::client
