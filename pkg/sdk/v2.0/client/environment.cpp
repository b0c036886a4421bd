// The transport's settings from the environment: proxies, trust store, TLS groups, request deadline.
#include <cctype>
#include <optional>

#include "core/env.hpp"
#include "core/log.hpp"
#include "core/text.hpp"
#include "sdk/v2.0/client/connection.hpp"
#include "sdk/v2.0/client/trace.hpp"
#include "sdk/v2.0/client/transport.hpp"

namespace skelda::sdk::client {
namespace {

std::string Variable(const Env& env, const char* lower, const char* upper) {
  const char* v = env.Get(lower);
  if (v && *v) return v;
  v = upper ? env.Get(upper) : nullptr;
  return v && *v ? v : "";
}

}  // namespace

TransportOptions TransportOptions::FromEnvironment(const Env& env) {
  TransportOptions o;
  o.http_proxy = Variable(env, "http_proxy", "HTTP_PROXY");
  o.https_proxy = Variable(env, "https_proxy", "HTTPS_PROXY");
  o.no_proxy = Variable(env, "no_proxy", "NO_PROXY");
  o.trust.ca_file = Variable(env, "SSL_CERT_FILE", nullptr);
  if (std::string dir = Variable(env, "SSL_CERT_DIR", nullptr); !dir.empty()) o.trust.ca_dir = dir;
  if (std::string groups = Variable(env, kTlsGroupsVariable, nullptr); !groups.empty()) o.tls_groups = groups;
  if (std::string t = Variable(env, kRequestTimeoutVariable, nullptr); !t.empty()) {
    if (auto d = core::ParseDuration(t))
      o.request_deadline = *d;
    else
      log::Warn("{}={}: not a duration such as 90s or 10m; the request deadline stays {}", kRequestTimeoutVariable, t,
                DurationText(o.request_deadline));
  }
  if (TraceWanted(env)) o.observer = TraceToStderr();
  return o;
}

}  // namespace skelda::sdk::client
