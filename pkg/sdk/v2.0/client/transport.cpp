// libcurl transport: handle pool, share handle with lock callbacks, per-request options and
// the time limits of the connect and TLS phases.
#include "sdk/v2.0/client/transport.hpp"

#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "core/log.hpp"
#include "sdk/v2.0/client/curl_api.hpp"
#include "sdk/v2.0/client/url.hpp"

namespace skelda::sdk::client {
namespace {

std::string Env(const char* lower, const char* upper) {
  const char* v = std::getenv(lower);
  if (v && *v) return v;
  v = upper ? std::getenv(upper) : nullptr;
  return v && *v ? v : "";
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return std::string(s.substr(b, e - b));
}

// State of one request, reached from the curl callbacks.
struct Exchange {
  const CurlApi* api;
  CURL* handle;
  const TransportOptions* options;
  bool tls;
  std::chrono::steady_clock::time_point start;
  HttpResponse response;
  std::string abort_reason;
  // Sockets opened by this request, to see when TCP is connected: curl's connect time is only set
  // once the TLS handshake is done too. (No close callback: curl keeps the callback's pointer
  // with the connection, which outlives this request.)
  std::vector<curl_socket_t> sockets;
  std::optional<std::chrono::steady_clock::time_point> tcp_connected;
};

curl_socket_t OnOpenSocket(void* user, curlsocktype, curl_sockaddr* addr) {
  auto* x = static_cast<Exchange*>(user);
  curl_socket_t fd = ::socket(addr->family, addr->socktype | SOCK_CLOEXEC, addr->protocol);
  if (fd != CURL_SOCKET_BAD) x->sockets.push_back(fd);
  return fd;
}

bool AnyConnected(const Exchange& x) {
  for (curl_socket_t fd : x.sockets) {
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) == 0) return true;
  }
  return false;
}

size_t OnHeader(char* data, size_t size, size_t n, void* user) {
  auto* x = static_cast<Exchange*>(user);
  std::string_view line(data, size * n);
  if (line.substr(0, 5) == "HTTP/") {
    x->response.headers.clear();  // a new answer: after 100 Continue, a redirect or a proxy tunnel
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    x->response.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  return size * n;
}

size_t OnBody(char* data, size_t size, size_t n, void* user) {
  auto* x = static_cast<Exchange*>(user);
  if (x->response.body.size() + size * n > x->options->max_body_bytes) {
    x->abort_reason = "response body larger than " + std::to_string(x->options->max_body_bytes) + " bytes";
    return 0;
  }
  x->response.body.append(data, size * n);
  return size * n;
}

// The connect and TLS phases have limits of their own; curl's connect timeout covers both together.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* x = static_cast<Exchange*>(user);
  curl_off_t ready = 0;
  x->api->easy_getinfo(x->handle, CURLINFO_PRETRANSFER_TIME_T, &ready);
  if (ready > 0) return 0;  // connected (or reused): the limits below are over
  auto now = std::chrono::steady_clock::now();
  if (!x->tcp_connected && AnyConnected(*x)) x->tcp_connected = now;
  if (!x->tcp_connected) {
    if (now - x->start > x->options->connect_timeout) {
      x->abort_reason = "connect timed out after " + std::to_string(x->options->connect_timeout.count()) + " ms";
      return 1;
    }
  } else if (x->tls && now - *x->tcp_connected > x->options->tls_handshake_timeout) {
    x->abort_reason = "TLS handshake timeout";
    return 1;
  }
  return 0;
}

}  // namespace

std::string MethodTitle(std::string_view method) {
  std::string out;
  for (size_t i = 0; i < method.size(); ++i)
    out += static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(method[i]))
                                    : std::tolower(static_cast<unsigned char>(method[i])));
  return out;
}

TransportOptions TransportOptions::FromEnvironment() {
  TransportOptions o;
  o.http_proxy = Env("http_proxy", "HTTP_PROXY");
  o.https_proxy = Env("https_proxy", "HTTPS_PROXY");
  o.no_proxy = Env("no_proxy", "NO_PROXY");
  o.ca_file = Env("SSL_CERT_FILE", nullptr);
  if (std::string dir = Env("SSL_CERT_DIR", nullptr); !dir.empty()) o.ca_path = dir;
  return o;
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (k.size() == name.size() && strncasecmp(k.data(), name.data(), k.size()) == 0) return v;
  return std::nullopt;
}

struct Transport::Impl {
  TransportOptions options;
  std::once_flag setup_once;
  const CurlApi* api = nullptr;
  std::string setup_error;
  CURLSH* share = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> share_locks;
  std::mutex pool_mu;
  std::vector<CURL*> idle;  // each handle keeps at most one connection alive

  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Impl*>(user)->share_locks[data].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* user) { static_cast<Impl*>(user)->share_locks[data].unlock(); }

  Status Setup() {
    std::call_once(setup_once, [this] {
      auto loaded = LoadCurl();
      if (!loaded) {
        setup_error = loaded.error().Text();
        return;
      }
      api = *loaded;
      share = api->share_init();
      if (!share) {
        setup_error = "failed to create the connection share";
        return;
      }
      api->share_setopt(share, CURLSHOPT_LOCKFUNC, &Impl::Lock);
      api->share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Impl::Unlock);
      api->share_setopt(share, CURLSHOPT_USERDATA, this);
      api->share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
      api->share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    });
    if (!setup_error.empty()) return Error(setup_error);
    return Ok();
  }

  CURL* Acquire() {
    {
      std::lock_guard lock(pool_mu);
      if (!idle.empty()) {
        CURL* h = idle.back();
        idle.pop_back();
        return h;
      }
    }
    return api->easy_init();
  }

  void Release(CURL* h) {
    {
      std::lock_guard lock(pool_mu);
      if (idle.size() < options.max_idle_connections) {
        idle.push_back(h);
        return;
      }
    }
    api->easy_cleanup(h);
  }

  ~Impl() {
    if (!api) return;
    for (CURL* h : idle) api->easy_cleanup(h);
    if (share) api->share_cleanup(share);
  }
};

Transport::Transport(TransportOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

Transport::~Transport() = default;

const TransportOptions& Transport::Options() const { return impl_->options; }

Result<HttpResponse> Transport::Do(const HttpRequest& request) const {
  auto fail = [&](const std::string& cause) {
    return Error(MethodTitle(request.method) + " " + Quote(request.url) + ": " + cause);
  };
  if (Status st = impl_->Setup(); !st.ok()) return fail(st.error().Text());
  const CurlApi& c = *impl_->api;
  const TransportOptions& o = impl_->options;
  CURL* h = impl_->Acquire();
  if (!h) return fail("failed to create a curl handle");

  Exchange x{&c, h, &o, request.url.rfind("https:", 0) == 0, std::chrono::steady_clock::now(), {}, {}, {}, {}};
  char errbuf[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  for (const auto& line : request.headers) headers = c.slist_append(headers, line.c_str());
  // curl gives a POST a form Content-Type of its own; a request without a body has none.
  if (!request.body && request.method != "GET" && request.method != "HEAD")
    headers = c.slist_append(headers, "Content-Type:");

  c.easy_reset(h);
  c.easy_setopt(h, CURLOPT_SHARE, impl_->share);
  c.easy_setopt(h, CURLOPT_URL, request.url.c_str());
  c.easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);  // the path goes out as built, dot segments included
  c.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // The request carries basic authentication: a redirect never downgrades https to http, and
  // curl drops the Authorization header itself when a redirect leaves the host.
  c.easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, x.tls ? "https" : "http,https");
  c.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  c.easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  c.easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  c.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  c.easy_setopt(h, CURLOPT_USERAGENT, "skelda-cli");
  c.easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  c.easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  // Time limits: curl's connect timeout spans resolution, TCP and TLS; the progress callback
  // holds each phase to its own limit.
  c.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>((o.connect_timeout + o.tls_handshake_timeout).count()));
  c.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  c.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  c.easy_setopt(h, CURLOPT_XFERINFODATA, &x);
  c.easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, &OnOpenSocket);
  c.easy_setopt(h, CURLOPT_OPENSOCKETDATA, &x);
  if (request.timeout) c.easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout->count()));
  long stall_s = static_cast<long>((o.response_stall_timeout.count() + 999) / 1000);
  c.easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  c.easy_setopt(h, CURLOPT_LOW_SPEED_TIME, stall_s);
  c.easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
  c.easy_setopt(h, CURLOPT_TCP_KEEPIDLE, static_cast<long>(o.keepalive.count()));
  c.easy_setopt(h, CURLOPT_TCP_KEEPINTVL, static_cast<long>(o.keepalive.count()));
  c.easy_setopt(h, CURLOPT_TCP_NODELAY, 1L);
  c.easy_setopt(h, CURLOPT_MAXCONNECTS, 1L);
  c.easy_setopt(h, CURLOPT_MAXAGE_CONN, static_cast<long>(o.idle_connection_timeout.count()));
  c.easy_setopt(h, CURLOPT_EXPECT_100_TIMEOUT_MS, static_cast<long>(o.expect_continue_timeout.count()));
  // Proxies are chosen here from the options, never by curl from the environment.
  const std::string& proxy = x.tls ? o.https_proxy : o.http_proxy;
  c.easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
  c.easy_setopt(h, CURLOPT_NOPROXY, o.no_proxy.c_str());
  // Trust store: the hashed CA directory is read lazily by OpenSSL, unlike a whole bundle file.
  c.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  c.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  c.easy_setopt(h, CURLOPT_CAINFO, o.ca_file.empty() ? nullptr : o.ca_file.c_str());
  c.easy_setopt(h, CURLOPT_CAPATH, o.ca_path.empty() ? nullptr : o.ca_path.c_str());
  c.easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
  c.easy_setopt(h, CURLOPT_HEADERDATA, &x);
  c.easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  c.easy_setopt(h, CURLOPT_WRITEDATA, &x);

  if (request.method == "GET") {
    c.easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "HEAD") {
    c.easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else {
    if (request.method != "POST") c.easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.body || request.method == "POST") {
      const char* data = request.body ? request.body->data() : "";
      size_t size = request.body ? request.body->size() : 0;
      c.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
      c.easy_setopt(h, CURLOPT_POSTFIELDS, data);
    }
  }

  CURLcode rc = c.easy_perform(h);
  long status = 0;
  if (rc == CURLE_OK) c.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // The handle goes back without the per-request pointers it was given.
  c.easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
  c.easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
  c.easy_setopt(h, CURLOPT_NOPROGRESS, 1L);
  impl_->Release(h);
  c.slist_free_all(headers);

  if (rc != CURLE_OK) {
    std::string cause = !x.abort_reason.empty() ? x.abort_reason : errbuf[0] ? std::string(errbuf) : c.easy_strerror(rc);
    log::Debug("{} {}: {}", request.method, request.url, cause);
    return fail(cause);
  }
  x.response.status = static_cast<int>(status);
  log::Debug("{} {}: {} ({} ms)", request.method, request.url, status,
             std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - x.start).count());
  return std::move(x.response);
}

}  // namespace skelda::sdk::client
