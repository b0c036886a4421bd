// Sockets and their reads and writes, plain or through the connection's TLS session.
#include "sdk/v2.0/client/connection.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sdk/v2.0/client/resolve.hpp"
#include "sdk/v2.0/client/tls.hpp"
#include "sdk/v2.0/client/tls_library.hpp"

namespace skelda::sdk::client {

using std::chrono::milliseconds;

// Dial hands out a non-blocking TCP socket, and the read and write loops try the call first,
// waiting only when the socket or the TLS session reports that it would block. Those waits go
// through WaitIo, which sets a new stall limit each time but never passes the request's deadline.
// WaitFor then polls against that fixed end time. ReadMore returns as soon as it has some bytes,
// while WriteAll loops until its data is gone.
std::string DurationText(milliseconds d) {
  if (d.count() % 1000 == 0) return std::to_string(d.count() / 1000) + " s";
  return std::to_string(d.count()) + " ms";
}

Conn::~Conn() {
  if (ssl) Tls().SSL_free(ssl);
  if (fd >= 0) ::close(fd);
}

Status WaitFor(int fd, short events, Clock::time_point until, const std::string& timeout_text) {
  for (;;) {
    // Recomputed on each turn, so signals can't extend the wait. The cast truncates: with 0.9 ms
    // left it gives 0 and the wait times out.
    auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now()).count();
    if (left <= 0) return Error(timeout_text);
    pollfd p{fd, events, 0};
    // The cap, about 12 days, keeps the value within int; a longer wait just loops.
    int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
    // POLLERR and POLLHUP also land here, so Ok means "try the call again", and that call reports
    // the failure.
    if (r > 0) return Ok();
    if (r < 0 && errno != EINTR) return Error(std::string("poll: ") + std::strerror(errno));
  }
}

Status WaitIo(int fd, short events, const Limits& l) {
  auto stall_end = Clock::now() + l.stall;
  // With a 5 s stall limit and 3 s to the deadline, the deadline and its text are used.
  if (l.deadline <= stall_end) return WaitFor(fd, events, l.deadline, l.deadline_text);
  return WaitFor(fd, events, stall_end, "no data received for " + DurationText(l.stall));
}

Result<bool> ConnSource::ReadMore(std::string& into) {
  char buf[16384];
  for (;;) {
    if (c_.ssl) {
      // SSL_get_error also looks at the thread's error queue, where an older entry would distort
      // its answer.
      Tls().ERR_clear_error();
      size_t n = 0;
      int r = Tls().SSL_read_ex(c_.ssl, buf, sizeof buf, &n);
      if (r == 1) {
        into.append(buf, n);
        return true;
      }
      int err = Tls().SSL_get_error(c_.ssl, r);
      if (err == SSL_ERROR_ZERO_RETURN) return false;
      // A TLS read may need to write first, so the error picks the poll direction.
      if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        SKELDA_TRY(WaitIo(c_.fd, err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, l_));
        continue;
      }
      if (err == SSL_ERROR_SYSCALL && Tls().ERR_peek_error() == 0 && errno == 0) return false;
      return Error(TlsError(c_.ssl, r, "read"));
    }
    ssize_t n = ::recv(c_.fd, buf, sizeof buf, 0);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
      return true;
    }
    if (n == 0) return false;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      SKELDA_TRY(WaitIo(c_.fd, POLLIN, l_));
      continue;
    }
    if (errno == EINTR) continue;
    return Error(std::string("read: ") + std::strerror(errno));
  }
}

Status WriteAll(Conn& c, std::string_view data, const Limits& l) {
  while (!data.empty()) {
    if (c.ssl) {
      Tls().ERR_clear_error();
      size_t n = 0;
      int r = Tls().SSL_write_ex(c.ssl, data.data(), data.size(), &n);
      if (r == 1) {
        data.remove_prefix(n);
        continue;
      }
      int err = Tls().SSL_get_error(c.ssl, r);
      if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        SKELDA_TRY(WaitIo(c.fd, err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, l));
        // data is unchanged here, so the retry repeats the same buffer and length, as OpenSSL
        // requires.
        continue;
      }
      return Error(TlsError(c.ssl, r, "write"));
    }
    // MSG_NOSIGNAL turns a closed peer into EPIPE instead of a process-wide SIGPIPE.
    ssize_t n = ::send(c.fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n >= 0) {
      data.remove_prefix(static_cast<size_t>(n));
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      SKELDA_TRY(WaitIo(c.fd, POLLOUT, l));
    } else if (errno != EINTR) {
      return Error(std::string("write: ") + std::strerror(errno));
    }
  }
  return Ok();
}

Result<std::unique_ptr<Conn>> Dial(const std::string& host, const std::string& port, const TransportOptions& options,
                                   const Limits& l) {
  // One end time covers name resolution and all connection attempts together.
  auto limit_end = Clock::now() + options.connect_timeout;
  std::string timeout_text = "connect timed out after " + std::to_string(options.connect_timeout.count()) + " ms";
  if (l.deadline < limit_end) {
    limit_end = l.deadline;
    timeout_text = l.deadline_text;
  }
  auto addresses = ResolveHost(host, port, limit_end, timeout_text);
  if (!addresses) return std::move(addresses).error();
  std::string last;
  for (const Address& a : *addresses) {
    auto c = std::make_unique<Conn>();
    c->fd = ::socket(a.addr.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (c->fd < 0) {
      last = std::string("socket: ") + std::strerror(errno);
      continue;
    }
    int r = ::connect(c->fd, reinterpret_cast<const sockaddr*>(&a.addr), a.len);
    if (r != 0 && errno == EINPROGRESS) {
      // A timeout ends Dial, since no time is left for another address.
      SKELDA_TRY(WaitFor(c->fd, POLLOUT, limit_end, timeout_text));
      int err = 0;
      socklen_t len = sizeof err;
      ::getsockopt(c->fd, SOL_SOCKET, SO_ERROR, &err, &len);
      // Writable only means the attempt finished; SO_ERROR holds its outcome, copied to errno for
      // the message below.
      r = err == 0 ? 0 : -1;
      errno = err;
    }
    if (r != 0) {
      last = "connect to " + AddressText(a) + " port " + port + ": " + std::strerror(errno);
      continue;
    }
    int one = 1;
    int idle_s = static_cast<int>(options.keepalive.count());
    ::setsockopt(c->fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (idle_s > 0) {
      ::setsockopt(c->fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
      ::setsockopt(c->fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle_s, sizeof idle_s);
      ::setsockopt(c->fd, IPPROTO_TCP, TCP_KEEPINTVL, &idle_s, sizeof idle_s);
    }
    return c;
  }
  return Error(last);
}

bool Readable(const Conn& c) {
  if (!c.in.Pending().empty()) return true;
  // Bytes OpenSSL has already taken off the socket are invisible to poll.
  if (c.ssl && Tls().SSL_pending(c.ssl) > 0) return true;
  pollfd p{c.fd, POLLIN, 0};
  // Zero timeout never blocks, and a poll error counts as readable too.
  return ::poll(&p, 1, 0) != 0;
}

}  // namespace skelda::sdk::client
