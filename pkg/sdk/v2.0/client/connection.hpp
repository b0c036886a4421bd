// One connection of the transport: a non-blocking socket, with a TLS session over it for https,
// its buffer of received bytes, and reads and writes bounded by the request's time limits.
#pragma once

#include <openssl/ssl.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "sdk/v2.0/client/http1.hpp"
#include "sdk/v2.0/client/tls_sessions.hpp"
#include "sdk/v2.0/client/transport.hpp"

namespace skelda::sdk::client {

using Clock = std::chrono::steady_clock;

// "5 s", "1500 ms": a limit as messages name it.
std::string DurationText(std::chrono::milliseconds d);

// The time limits of one wait: the stall limit from now, within the request's deadline.
struct Limits {
  Clock::time_point deadline;
  std::string deadline_text;
  std::chrono::milliseconds stall;
};

class TlsSessions;

struct Conn {
  int fd = -1;
  SSL* ssl = nullptr;
  // Where the sessions OpenSSL gives this connection go, under which key; `verify`: the peer
  // was checked.
  TlsSessions* sessions = nullptr;
  SessionKey session_key;
  bool verify = true;
  std::string key;  // the pool's: proxy and origin
  Clock::time_point idle_since;
  ReadBuffer in;

  Conn() = default;
  Conn(const Conn&) = delete;
  Conn& operator=(const Conn&) = delete;
  ~Conn();
};

// Waits until fd is ready for `events` before `until`; the error is `timeout_text`.
Status WaitFor(int fd, short events, Clock::time_point until, const std::string& timeout_text);
// The same within the stall limit and the deadline; the error names the limit that ran out.
Status WaitIo(int fd, short events, const Limits& l);

Status WriteAll(Conn& c, std::string_view data, const Limits& l);

// The connection as the answer reader's byte source, within the limits.
class ConnSource : public ByteSource {
 public:
  ConnSource(Conn& c, const Limits& l) : c_(c), l_(l) {}
  Result<bool> ReadMore(std::string& into) override;

 private:
  Conn& c_;
  const Limits& l_;
};

// TCP to host:port within the connect limit of `options` and the deadline.
Result<std::unique_ptr<Conn>> Dial(const std::string& host, const std::string& port, const TransportOptions& options,
                                   const Limits& l);

// Whether bytes nobody asked for (or the server's close) are waiting on an idle connection.
bool Readable(const Conn& c);

}  // namespace skelda::sdk::client
