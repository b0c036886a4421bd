// The transport's requests: one exchange on a pooled or new connection, and the redirect rules of
// Transport::Do. The pieces it uses live beside it: url (request URLs and redirect targets), proxy
// (proxy rules), http1 (request writing and answer framing), pool (idle connections), connection
// and resolve (sockets), tls and tls_sessions (OpenSSL, kept sessions), environment (settings).
//
// One request: pick a proxy, take an idle connection for the same origin and proxy from the
// pool (or connect: resolve, TCP, CONNECT through a proxy for https, TLS), write the request,
// read the answer, give the connection back when it can carry another request, then follow
// redirects.
#include "sdk/v2.0/client/transport.hpp"

#include <cctype>
#include <mutex>

#include "core/log.hpp"
#include "sdk/v2.0/client/connection.hpp"
#include "sdk/v2.0/client/http1.hpp"
#include "sdk/v2.0/client/pool.hpp"
#include "sdk/v2.0/client/proxy.hpp"
#include "sdk/v2.0/client/tls.hpp"
#include "sdk/v2.0/client/tls_library.hpp"
#include "sdk/v2.0/client/url.hpp"

namespace skelda::sdk::client {
namespace {

using std::chrono::milliseconds;

constexpr int kMaxRedirects = 10;

// Methods a server may receive twice without harm: only these are sent again when a kept-alive
// connection closes before the answer.
bool Resendable(std::string_view method) { return method == "GET" || method == "HEAD"; }

}  // namespace

std::string MethodTitle(std::string_view method) {
  std::string out;
  for (size_t i = 0; i < method.size(); ++i)
    out += static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(method[i]))
                                    : std::tolower(static_cast<unsigned char>(method[i])));
  return out;
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (IEquals(k, name)) return v;
  return std::nullopt;
}

struct Transport::Impl {
  explicit Impl(TransportOptions o)
      : options(std::move(o)), pool(options.max_idle_connections, options.idle_connection_timeout) {}

  TransportOptions options;
  ConnectionPool pool;

  std::once_flag tls_once;
  std::unique_ptr<TlsContext> tls;
  std::string tls_error;
  std::unique_ptr<TlsSessions> sessions;
  std::string trust_key;  // the trust part of every session key

  // OpenSSL is set up on the first https request; plain http never touches it.
  Result<TlsContext*> CallOptions() {
    std::call_once(tls_once, [this] {
      auto ctx = NewTlsContext(options);
      if (ctx) {
        tls = std::move(*ctx);
        sessions = std::make_unique<TlsSessions>(options.tls_sessions);
        trust_key = TrustKeyText(options.trust, Sha256Hex);
      } else {
        tls_error = ctx.error().Text();
      }
    });
    if (!tls) return Error(tls_error);
    return tls.get();
  }

  // A connection that can carry a request to the target: direct or through the proxy, with TLS
  // for https (a tunnel with CONNECT through the proxy).
  Result<std::unique_ptr<Conn>> Open(const Target& t, const std::optional<Proxy>& proxy, const Limits& l) {
    auto dialed = proxy ? Dial(proxy->host, proxy->port, options, l) : Dial(t.host, t.port, options, l);
    if (!dialed) return std::move(dialed).error();
    std::unique_ptr<Conn> c = std::move(*dialed);
    if (!t.Tls()) return c;

    if (proxy) {
      std::string hostport =
          t.host.find(':') != std::string::npos ? "[" + t.host + "]:" + t.port : t.host + ":" + t.port;
      Limits tunnel = l;
      if (auto end = Clock::now() + options.connect_timeout; end < tunnel.deadline) {
        tunnel.deadline = end;
        tunnel.deadline_text =
            "proxy CONNECT timed out after " + std::to_string(options.connect_timeout.count()) + " ms";
      }
      SKELDA_TRY(WriteAll(*c, WriteConnectRequest(hostport, proxy->authorization), tunnel));
      bool got_any = false;
      ConnSource source(*c, tunnel);
      auto head = ReadResponseHead(c->in, source, got_any);
      if (!head) return Error("proxy CONNECT: " + head.error().Text());
      if (head->status / 100 != 2) return Error("proxy CONNECT answered " + std::to_string(head->status));
    }

    auto ctx = CallOptions();
    if (!ctx) return std::move(ctx).error();
    auto end = Clock::now() + options.tls_handshake_timeout;
    std::string timeout_text = "TLS handshake timeout";
    if (l.deadline < end) {
      end = l.deadline;
      timeout_text = l.deadline_text;
    }
    const SessionKey key = MakeSessionKey(t.host, t.port, proxy ? proxy->authority : std::string(), trust_key);
    SKELDA_TRY(StartTls(*c, **ctx, sessions.get(), key, t.host, t.port, end, timeout_text));
    return c;
  }

  // One request and its answer on a pooled or new connection.
  Result<HttpResponse> Exchange(const Target& t, const std::string& method, const std::vector<std::string>& headers,
                                const std::optional<std::string>& body, const Limits& l) {
    std::optional<Proxy> proxy;
    const std::string& proxy_text = t.Tls() ? options.https_proxy : options.http_proxy;
    if (!proxy_text.empty() && !Bypass(options.no_proxy, t)) {
      auto p = ParseProxy(proxy_text);
      if (!p) return std::move(p).error();
      proxy = std::move(*p);
    }
    std::string key = (proxy ? proxy->authority + " " + proxy->authorization + " " : std::string()) + t.Origin();

    // Through a proxy, plain http names the whole URL and carries the proxy's credentials.
    const bool forwarded = proxy && !t.Tls();
    std::string req;
    if (forwarded && !proxy->authorization.empty()) {
      std::vector<std::string> with_proxy{"Proxy-Authorization: " + proxy->authorization};
      with_proxy.insert(with_proxy.end(), headers.begin(), headers.end());
      req = WriteRequest(method, t.Absolute(), t.authority, with_proxy, body);
    } else {
      req = WriteRequest(method, forwarded ? t.Absolute() : t.path_query, t.authority, headers, body);
    }

    for (int attempt = 0;; ++attempt) {
      std::unique_ptr<Conn> c = attempt == 0 ? pool.Take(key) : nullptr;
      const bool reused = c != nullptr;
      if (!c) {
        auto opened = Open(t, proxy, l);
        if (!opened) return std::move(opened).error();
        c = std::move(*opened);
        c->key = key;
      }
      bool got_any = false;
      ConnSource source(*c, l);
      Status sent = WriteAll(*c, req, l);
      Result<ResponseHead> head =
          sent.ok() ? ReadResponseHead(c->in, source, got_any) : Result<ResponseHead>(sent.error());
      // 1xx answers before the real one.
      while (head && head->status / 100 == 1 && head->status != 101) head = ReadResponseHead(c->in, source, got_any);
      if (!head) {
        // The server had closed the idle connection, or closed it after reading the request.
        if (reused && !got_any) {
          if (Resendable(method)) continue;
          return Error(
              "server closed the kept-alive connection without an answer; the request was not sent again, since the "
              "server may have carried it out");
        }
        return std::move(head).error();
      }
      HttpResponse res;
      res.status = head->status;
      bool reusable = false;
      SKELDA_TRY(ReadResponseBody(c->in, source, *head, method == "HEAD", options.max_body_bytes, res.body, reusable));
      res.headers = std::move(head->headers);
      if (reusable) pool.Give(std::move(c));
      return res;
    }
  }
};

Transport::Transport(TransportOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Transport::~Transport() = default;

const TransportOptions& Transport::Options() const { return impl_->options; }

Status Transport::PrepareTls() const {
  auto tls = impl_->CallOptions();
  if (!tls) return std::move(tls).error();
  return Ok();
}

Result<HttpResponse> Transport::Do(const HttpRequest& request) const {
  auto start = Clock::now();
  auto fail = [&](const std::string& cause) {
    log::Debug("{} {}: {}", request.method, request.url, cause);
    return Error(MethodTitle(request.method) + " " + Quote(request.url) + ": " + cause);
  };
  const TransportOptions& o = impl_->options;
  Limits limits{start + o.request_deadline,
                "no complete answer within " + DurationText(o.request_deadline) + " (the limit of a request; " +
                    kRequestTimeoutVariable + " sets another)",
                o.response_stall_timeout};
  if (request.timeout && *request.timeout < o.request_deadline) {
    limits.deadline = start + *request.timeout;
    limits.deadline_text = "timed out after " + std::to_string(request.timeout->count()) + " ms";
  }

  auto target = ParseTarget(request.url);
  if (!target) return fail(target.error().Text());
  const Target first = *target;
  std::string method = request.method;
  std::optional<std::string> body = request.body;
  std::vector<std::string> headers = request.headers;

  for (int redirects = 0;; ++redirects) {
    // Credentials go only to the origin of the request as it was given.
    std::vector<std::string> sent;
    const bool same_origin = target->Origin() == first.Origin();
    for (const auto& h : headers)
      if (same_origin || !IEquals(std::string_view(h).substr(0, h.find(':')), "Authorization")) sent.push_back(h);

    const auto hop_start = Clock::now();
    auto res = impl_->Exchange(*target, method, sent, body, limits);
    if (o.observer)
      o.observer({method, target->Absolute(), sent, body, res ? &*res : nullptr, res ? "" : res.error().Text(),
                  std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - hop_start)});
    if (!res) return fail(res.error().Text());
    const int s = res->status;
    auto location = res->Header("Location");
    if ((s != 301 && s != 302 && s != 303 && s != 307 && s != 308) || !location) {
      log::Debug("{} {}: {} ({} ms)", request.method, request.url, s,
                 std::chrono::duration_cast<milliseconds>(Clock::now() - start).count());
      return res;
    }
    if (redirects == kMaxRedirects) return fail("stopped after " + std::to_string(kMaxRedirects) + " redirects");
    auto next = ResolveLocation(*target, *location);
    if (!next) return fail("redirect to " + Quote(*location) + ": " + next.error().Text());
    if (first.Tls() && !next->Tls()) return fail("refused a redirect from https to http: " + Quote(*location));
    // 303, and 301/302 after a POST, go on as a GET without the body.
    if ((s == 303 && method != "HEAD") || ((s == 301 || s == 302) && method == "POST")) {
      method = "GET";
      body.reset();
      std::erase_if(headers, [](const std::string& h) {
        return IEquals(std::string_view(h).substr(0, h.find(':')), "Content-Type");
      });
    }
    log::Debug("{} {}: {} to {}", method, target->Absolute(), s, next->Absolute());
    target = std::move(next);
  }
}

}  // namespace skelda::sdk::client
