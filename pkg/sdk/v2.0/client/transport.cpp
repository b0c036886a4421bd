// HTTP/1.1 client written here on POSIX sockets, with OpenSSL for https. Written by hand because
// no packaged HTTP library comes without a tree of shared libraries to load on every command
// (Debian's libcurl brings 32, cpp-httplib 13); this one loads libssl, with dlopen, for the
// first https request alone.
//
// One request: pick a proxy, take an idle connection for the same origin and proxy from the
// pool (or connect: resolve, TCP, CONNECT through a proxy for https, TLS), write the request,
// read the head and a Content-Length, chunked or close-delimited body, give the connection back
// when it can carry another request, then follow redirects by the rules in Transport::Do.
#include "sdk/v2.0/client/transport.hpp"

#include "sdk/v2.0/client/tls_library.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "core/log.hpp"
#include "sdk/v2.0/client/client_set.hpp"
#include "sdk/v2.0/client/url.hpp"

namespace skelda::sdk::client {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr size_t kMaxHeadBytes = size_t{1} << 20;
constexpr int kMaxRedirects = 10;

std::string Env(const char* lower, const char* upper) {
  const char* v = std::getenv(lower);
  if (v && *v) return v;
  v = upper ? std::getenv(upper) : nullptr;
  return v && *v ? v : "";
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// "300000 ms" → "5m0s"-like short texts for messages: whole seconds or milliseconds.
std::string Duration(milliseconds d) {
  if (d.count() % 1000 == 0) return std::to_string(d.count() / 1000) + " s";
  return std::to_string(d.count()) + " ms";
}

// "90", "90s", "1500ms", "10m", "1h" → a positive duration.
std::optional<milliseconds> ParseDuration(std::string_view text) {
  size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  if (digits == 0 || digits > 9) return std::nullopt;
  long long n = std::stoll(std::string(text.substr(0, digits)));
  std::string_view unit = text.substr(digits);
  long long scale = unit.empty() || unit == "s" ? 1000
                    : unit == "ms"              ? 1
                    : unit == "m"               ? 60000
                    : unit == "h"               ? 3600000
                                                : 0;
  if (scale == 0 || n <= 0) return std::nullopt;
  return milliseconds(n * scale);
}

// ---- URLs -----------------------------------------------------------------------------------

struct Target {
  std::string scheme;      // "http" or "https"
  std::string authority;   // host[:port] as written, without user information
  std::string host;        // without brackets
  std::string port;        // always set
  std::string path_query;  // origin form: starts with '/'
  bool Tls() const { return scheme == "https"; }
  std::string Origin() const { return scheme + "://" + host + ":" + port; }
  std::string Absolute() const { return scheme + "://" + authority + path_query; }
};

// Splits "host:port" / "[v6]:port"; the port is empty when not written.
Result<std::pair<std::string, std::string>> SplitHostPort(std::string_view authority) {
  std::string_view host = authority, port;
  if (authority.starts_with('[')) {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return Error("missing ']' in host");
    host = authority.substr(1, close - 1);
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return Error("invalid host " + Quote(authority));
      port = rest.substr(1);
    }
  } else if (size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  for (char c : port)
    if (!std::isdigit(static_cast<unsigned char>(c))) return Error("invalid port " + Quote(port));
  if (!port.empty() && (port.size() > 5 || std::stoi(std::string(port)) > 65535 || std::stoi(std::string(port)) == 0))
    return Error("invalid port " + Quote(port));
  return std::pair{std::string(host), std::string(port)};
}

Result<Target> ParseTarget(std::string_view url) {
  size_t sep = url.find("://");
  if (sep == std::string_view::npos) return Error("unsupported protocol scheme \"\"");
  Target t;
  t.scheme = Lower(url.substr(0, sep));
  if (t.scheme != "http" && t.scheme != "https") return Error("unsupported protocol scheme " + Quote(t.scheme));
  std::string_view rest = url.substr(sep + 3);
  rest = rest.substr(0, rest.find('#'));
  size_t end = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, end);
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  t.authority = std::string(authority);
  auto hp = SplitHostPort(authority);
  if (!hp) return std::move(hp).error();
  t.host = Lower(hp->first);
  if (t.host.empty()) return Error("no Host in request URL");
  t.port = !hp->second.empty() ? hp->second : t.Tls() ? "443" : "80";
  t.path_query = end == std::string_view::npos ? "" : std::string(rest.substr(end));
  if (t.path_query.empty() || t.path_query[0] == '?') t.path_query.insert(0, "/");
  return t;
}

// Dot segments of a path resolved from a redirect's Location: "/a/b/../c" → "/a/c".
std::string RemoveDots(std::string_view path) {
  std::string_view query;
  if (size_t q = path.find('?'); q != std::string_view::npos) {
    query = path.substr(q);
    path = path.substr(0, q);
  }
  std::vector<std::string_view> out;
  bool trailing = false;
  size_t i = 1;
  while (i <= path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view seg = path.substr(i, end - i);
    trailing = seg == "." || seg == "..";
    if (seg == "..") {
      if (!out.empty()) out.pop_back();
    } else if (seg != ".") {
      out.push_back(seg);
    }
    i = end + 1;
  }
  std::string joined;
  for (auto seg : out) joined += "/" + std::string(seg);
  if (joined.empty() || trailing) joined += "/";
  return joined + std::string(query);
}

// The Location of a redirect against the URL it answered.
Result<Target> Resolve(const Target& base, std::string_view location) {
  location = Trim(location);
  size_t colon = location.find(':');
  size_t delim = location.find_first_of("/?#");
  if (colon != std::string_view::npos && (delim == std::string_view::npos || colon < delim))
    return ParseTarget(location);
  if (location.starts_with("//")) return ParseTarget(base.scheme + ":" + std::string(location));
  std::string path = base.path_query.substr(0, base.path_query.find('?'));
  std::string joined;
  if (location.starts_with('/')) {
    joined = std::string(location);
  } else if (location.starts_with('?')) {
    joined = path + std::string(location);
  } else if (location.empty() || location.starts_with('#')) {
    joined = base.path_query;
  } else {
    joined = path.substr(0, path.rfind('/') + 1) + std::string(location);
  }
  return ParseTarget(base.scheme + "://" + base.authority + RemoveDots(joined));
}

// ---- proxies --------------------------------------------------------------------------------

struct Proxy {
  std::string host, port, authority;
  std::string authorization;  // "Basic ..." or empty
};

std::string PercentDecode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// "http://user:pw@proxy:3128", "proxy:3128": without a port, 1080.
Result<Proxy> ParseProxy(std::string_view text) {
  if (size_t sep = text.find("://"); sep != std::string_view::npos) {
    std::string scheme = Lower(text.substr(0, sep));
    if (scheme != "http") return Error("proxy scheme " + Quote(scheme) + " is not supported");
    text = text.substr(sep + 3);
  }
  text = text.substr(0, text.find_first_of("/?#"));
  Proxy p;
  if (size_t at = text.rfind('@'); at != std::string_view::npos) {
    std::string_view user = text.substr(0, at);
    size_t c = user.find(':');
    std::string credentials =
        PercentDecode(user.substr(0, c)) + ":" + (c == std::string_view::npos ? "" : PercentDecode(user.substr(c + 1)));
    p.authorization = "Basic " + Base64Encode(credentials);
    text = text.substr(at + 1);
  }
  auto hp = SplitHostPort(text);
  if (!hp) return Error("invalid proxy " + Quote(text) + ": " + hp.error().Text());
  p.host = hp->first;
  p.port = hp->second.empty() ? "1080" : hp->second;
  if (p.host.empty()) return Error("invalid proxy " + Quote(text));
  p.authority = text.starts_with('[') ? "[" + p.host + "]:" + p.port : p.host + ":" + p.port;
  return p;
}

// An address literal as 4 or 16 bytes; empty when the host is a name.
std::string AddressBytes(const std::string& host) {
  unsigned char buf[16];
  if (inet_pton(AF_INET, host.c_str(), buf) == 1) return std::string(reinterpret_cast<char*>(buf), 4);
  if (inet_pton(AF_INET6, host.c_str(), buf) == 1) return std::string(reinterpret_cast<char*>(buf), 16);
  return "";
}

// no_proxy: entries separated by commas or blanks; "*" for every host; a name matches itself and
// its subdomains (a leading dot is the same); an address or a CIDR block; an optional ":port".
bool Bypass(std::string_view no_proxy, const Target& t) {
  std::string host = t.host;
  if (!host.empty() && host.back() == '.') host.pop_back();
  const std::string addr = AddressBytes(host);
  size_t i = 0;
  while (i < no_proxy.size()) {
    size_t end = no_proxy.find_first_of(", \t", i);
    if (end == std::string_view::npos) end = no_proxy.size();
    std::string entry = Lower(no_proxy.substr(i, end - i));
    i = end + 1;
    if (entry.empty()) continue;
    if (entry == "*") return true;
    std::string port;
    if (entry.find('/') == std::string::npos) {
      // A port only after a name, an IPv4 address or a bracketed IPv6 address.
      if (auto hp = SplitHostPort(entry); hp && (entry[0] == '[' || std::count(entry.begin(), entry.end(), ':') <= 1)) {
        entry = hp->first;
        port = hp->second;
      }
    }
    if (!port.empty() && port != t.port) continue;
    if (size_t slash = entry.find('/'); slash != std::string::npos) {
      std::string net = AddressBytes(entry.substr(0, slash));
      int bits = std::atoi(entry.c_str() + slash + 1);
      if (net.empty() || net.size() != addr.size() || bits < 0 || bits > static_cast<int>(net.size() * 8)) continue;
      bool match = true;
      for (int b = 0; b < bits && match; ++b) match = ((net[b / 8] ^ addr[b / 8]) & (0x80 >> (b % 8))) == 0;
      if (match) return true;
      continue;
    }
    while (!entry.empty() && entry[0] == '.') entry.erase(0, 1);
    if (!addr.empty()) {
      if (AddressBytes(entry) == addr) return true;
      continue;
    }
    if (host == entry ||
        (host.size() > entry.size() && host.ends_with(entry) && host[host.size() - entry.size() - 1] == '.'))
      return true;
  }
  return false;
}

// ---- connections ----------------------------------------------------------------------------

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
      ssize_t r = ::send(static_cast<int>(reinterpret_cast<intptr_t>(Tls().BIO_get_data(b))), data, static_cast<size_t>(n),
                         MSG_NOSIGNAL);
      if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) Tls().BIO_set_flags(b, BIO_FLAGS_WRITE | BIO_FLAGS_SHOULD_RETRY);
      return static_cast<int>(r);
    });
    Tls().BIO_meth_set_read(m, [](BIO* b, char* data, int n) {
      Tls().BIO_clear_flags(b, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
      ssize_t r =
          ::recv(static_cast<int>(reinterpret_cast<intptr_t>(Tls().BIO_get_data(b))), data, static_cast<size_t>(n), 0);
      if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) Tls().BIO_set_flags(b, BIO_FLAGS_READ | BIO_FLAGS_SHOULD_RETRY);
      return static_cast<int>(r);
    });
    Tls().BIO_meth_set_ctrl(m, [](BIO*, int cmd, long, void*) -> long { return cmd == BIO_CTRL_FLUSH ? 1 : 0; });
    return m;
  }();
  return method;
}

struct Conn {
  int fd = -1;
  SSL* ssl = nullptr;
  std::string key;
  Clock::time_point idle_since;
  std::string in;  // received, not yet consumed from `pos`
  size_t pos = 0;

  Conn() = default;
  Conn(const Conn&) = delete;
  Conn& operator=(const Conn&) = delete;
  ~Conn() {
    if (ssl) Tls().SSL_free(ssl);
    if (fd >= 0) ::close(fd);
  }
  std::string_view Pending() const { return std::string_view(in).substr(pos); }
  void Consume(size_t n) {
    pos += n;
    if (pos == in.size()) {
      in.clear();
      pos = 0;
    }
  }
};

// The time limits of one wait: the stall limit from now, within the request's deadline.
struct Limits {
  Clock::time_point deadline;
  std::string deadline_text;
  milliseconds stall;
};

// Waits until fd is ready for `events` before `until`; the error names the limit that ran out.
Status WaitFor(int fd, short events, Clock::time_point until, const std::string& timeout_text) {
  for (;;) {
    auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now()).count();
    if (left <= 0) return Error(timeout_text);
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
    if (r > 0) return Ok();
    if (r < 0 && errno != EINTR) return Error(std::string("poll: ") + std::strerror(errno));
  }
}

Status WaitIo(int fd, short events, const Limits& l) {
  auto stall_end = Clock::now() + l.stall;
  if (l.deadline <= stall_end) return WaitFor(fd, events, l.deadline, l.deadline_text);
  return WaitFor(fd, events, stall_end, "no data received for " + Duration(l.stall));
}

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

// Reads more bytes into conn.in; false at the end of the stream.
Result<bool> ReadMore(Conn& c, const Limits& l) {
  char buf[16384];
  for (;;) {
    if (c.ssl) {
      Tls().ERR_clear_error();
      size_t n = 0;
      int r = Tls().SSL_read_ex(c.ssl, buf, sizeof buf, &n);
      if (r == 1) {
        c.in.append(buf, n);
        return true;
      }
      int err = Tls().SSL_get_error(c.ssl, r);
      if (err == SSL_ERROR_ZERO_RETURN) return false;
      if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        SKELDA_TRY(WaitIo(c.fd, err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, l));
        continue;
      }
      if (err == SSL_ERROR_SYSCALL && Tls().ERR_peek_error() == 0 && errno == 0) return false;
      return Error(TlsError(c.ssl, r, "read"));
    }
    ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
    if (n > 0) {
      c.in.append(buf, static_cast<size_t>(n));
      return true;
    }
    if (n == 0) return false;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      SKELDA_TRY(WaitIo(c.fd, POLLIN, l));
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
        continue;
      }
      return Error(TlsError(c.ssl, r, "write"));
    }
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

// ---- messages -------------------------------------------------------------------------------

struct Head {
  int status = 0;
  int minor = 1;  // HTTP/1.minor
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> Get(std::string_view name) const {
    for (const auto& [k, v] : headers)
      if (IEquals(k, name)) return v;
    return std::nullopt;
  }
  // Whether a comma list header holds the token.
  bool Has(std::string_view name, std::string_view token) const {
    for (const auto& [k, v] : headers) {
      if (!IEquals(k, name)) continue;
      std::string_view rest = v;
      while (!rest.empty()) {
        size_t comma = rest.find(',');
        if (IEquals(Trim(rest.substr(0, comma)), token)) return true;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
      }
    }
    return false;
  }
};

// Reads one head; `got_any` tells whether any byte of it arrived (a kept-alive connection the
// server had closed gives none, and the request is sent again on a new one).
Result<Head> ReadHead(Conn& c, const Limits& l, bool& got_any) {
  size_t end;
  size_t searched = 0;
  while ((end = c.Pending().find("\r\n\r\n", searched)) == std::string_view::npos) {
    searched = c.Pending().size() < 3 ? 0 : c.Pending().size() - 3;
    if (c.Pending().size() > kMaxHeadBytes)
      return Error("response headers larger than " + std::to_string(kMaxHeadBytes) + " bytes");
    auto more = ReadMore(c, l);
    if (!more) return std::move(more).error();
    if (!*more)
      return Error(c.Pending().empty() && !got_any ? "server closed the connection without an answer"
                                                   : "connection closed in the response headers");
    got_any = true;
  }
  got_any = true;
  std::string_view text = c.Pending().substr(0, end);
  Head h;
  size_t eol = text.find("\r\n");
  std::string_view status_line = text.substr(0, eol);
  if (status_line.size() < 12 || !status_line.starts_with("HTTP/1.") || status_line[8] != ' ' ||
      !std::isdigit(static_cast<unsigned char>(status_line[7])))
    return Error("malformed HTTP response " + Quote(status_line.substr(0, 64)));
  h.minor = status_line[7] - '0';
  for (int i = 9; i < 12; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(status_line[i])))
      return Error("malformed HTTP status code " + Quote(status_line.substr(9, 3)));
    h.status = h.status * 10 + (status_line[i] - '0');
  }
  while (eol != std::string_view::npos) {
    size_t start = eol + 2;
    eol = text.find("\r\n", start);
    std::string_view line = text.substr(start, eol == std::string_view::npos ? std::string_view::npos : eol - start);
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
      return Error("malformed MIME header line: " + Quote(line.substr(0, 64)));
    h.headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
  }
  c.Consume(end + 4);
  return h;
}

std::string TooLarge(size_t limit) {
  return "response body larger than " + std::to_string(limit) + " bytes: refused, no answer of the API is that large";
}

// Reads the body the head announces into `out`; `reusable` tells whether the connection can
// carry another request afterwards.
Status ReadBody(Conn& c, const Head& h, bool head_request, size_t limit, const Limits& l, std::string& out,
                bool& reusable) {
  bool close = h.minor == 0 ? !h.Has("Connection", "keep-alive") : h.Has("Connection", "close");
  reusable = !close;
  if (head_request || h.status == 204 || h.status == 304 || h.status / 100 == 1) return Ok();
  auto need = [&](size_t n) -> Status {
    while (c.Pending().size() < n) {
      auto more = ReadMore(c, l);
      if (!more) return std::move(more).error();
      if (!*more) return Error("unexpected EOF in the response body");
    }
    return Ok();
  };
  if (auto te = h.Get("Transfer-Encoding"); te && !te->empty() && !IEquals(*te, "identity")) {
    if (!h.Has("Transfer-Encoding", "chunked")) return Error("unsupported transfer encoding " + Quote(*te));
    for (;;) {
      size_t eol;
      while ((eol = c.Pending().find("\r\n")) == std::string_view::npos) {
        if (c.Pending().size() > 4096) return Error("malformed chunked encoding");
        SKELDA_TRY(need(c.Pending().size() + 1));
      }
      std::string_view line = c.Pending().substr(0, eol);
      line = Trim(line.substr(0, line.find(';')));
      if (line.empty() || line.size() > 15) return Error("malformed chunked encoding");
      size_t size = 0;
      for (char ch : line) {
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return Error("malformed chunked encoding");
        size = size * 16 + static_cast<size_t>(
                               std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : (std::tolower(ch) - 'a' + 10));
      }
      c.Consume(eol + 2);
      if (size == 0) break;
      if (size > limit || out.size() + size > limit) return Error(TooLarge(limit));
      SKELDA_TRY(need(size + 2));
      out.append(c.Pending().substr(0, size));
      if (c.Pending().substr(size, 2) != "\r\n") return Error("malformed chunked encoding");
      c.Consume(size + 2);
    }
    // Trailer lines up to the empty one.
    for (;;) {
      size_t eol;
      while ((eol = c.Pending().find("\r\n")) == std::string_view::npos) {
        if (c.Pending().size() > kMaxHeadBytes) return Error("malformed chunked encoding");
        SKELDA_TRY(need(c.Pending().size() + 1));
      }
      c.Consume(eol + 2);
      if (eol == 0) break;
    }
    return Ok();
  }
  if (auto cl = h.Get("Content-Length")) {
    std::string_view v = Trim(*cl);
    if (v.empty() || v.size() > 19 || !std::all_of(v.begin(), v.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      return Error("bad Content-Length " + Quote(*cl));
    for (const auto& [k, other] : h.headers)
      if (IEquals(k, "Content-Length") && Trim(other) != v) return Error("conflicting Content-Length headers");
    unsigned long long n = std::stoull(std::string(v));
    // Refused from the head, before any of the body is read.
    if (n > limit) return Error(TooLarge(limit));
    out.reserve(static_cast<size_t>(n));
    SKELDA_TRY(need(static_cast<size_t>(n)));
    out.append(c.Pending().substr(0, static_cast<size_t>(n)));
    c.Consume(static_cast<size_t>(n));
    return Ok();
  }
  // Neither: the body runs to the end of the connection.
  reusable = false;
  out.append(c.Pending());
  c.Consume(c.Pending().size());
  for (;;) {
    if (out.size() > limit) return Error(TooLarge(limit));
    auto more = ReadMore(c, l);
    if (!more) return std::move(more).error();
    if (!*more) break;
    out.append(c.Pending());
    c.Consume(c.Pending().size());
  }
  if (out.size() > limit) return Error(TooLarge(limit));
  return Ok();
}

// ---- name resolution and connecting ---------------------------------------------------------

struct Address {
  sockaddr_storage addr{};
  socklen_t len = 0;
};

// The lookup outlives a timed-out request: getaddrinfo_a keeps writing into it until it ends.
struct Lookup {
  std::string host, port;
  addrinfo hints{};
  gaicb cb{};
};

Result<std::vector<Address>> ResolveHost(const std::string& host, const std::string& port, Clock::time_point until,
                                         const std::string& timeout_text) {
  std::vector<Address> out;
  const int port_n = std::stoi(port);
  std::string bytes = AddressBytes(host);
  if (bytes.size() == 4) {
    Address a;
    auto* in = reinterpret_cast<sockaddr_in*>(&a.addr);
    in->sin_family = AF_INET;
    in->sin_port = htons(static_cast<uint16_t>(port_n));
    std::memcpy(&in->sin_addr, bytes.data(), 4);
    a.len = sizeof(sockaddr_in);
    out.push_back(a);
    return out;
  }
  if (bytes.size() == 16) {
    Address a;
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&a.addr);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(static_cast<uint16_t>(port_n));
    std::memcpy(&in6->sin6_addr, bytes.data(), 16);
    a.len = sizeof(sockaddr_in6);
    out.push_back(a);
    return out;
  }
  auto* lookup = new Lookup{host, port, {}, {}};
  lookup->hints.ai_family = AF_UNSPEC;
  lookup->hints.ai_socktype = SOCK_STREAM;
  lookup->hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
  lookup->cb.ar_name = lookup->host.c_str();
  lookup->cb.ar_service = lookup->port.c_str();
  lookup->cb.ar_request = &lookup->hints;
  gaicb* list[] = {&lookup->cb};
  if (int rc = getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr); rc != 0) {
    delete lookup;
    return Error("lookup " + host + ": " + gai_strerror(rc));
  }
  int rc;
  while ((rc = gai_error(&lookup->cb)) == EAI_INPROGRESS) {
    auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - Clock::now()).count();
    if (left <= 0) {
      if (gai_cancel(&lookup->cb) == EAI_CANCELED) delete lookup;  // else it is left to finish
      return Error(timeout_text);
    }
    timespec ts{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
    gai_suspend(list, 1, &ts);
  }
  if (rc != 0) {
    delete lookup;
    return Error("lookup " + host + ": " + gai_strerror(rc));
  }
  for (addrinfo* ai = lookup->cb.ar_result; ai; ai = ai->ai_next) {
    Address a;
    std::memcpy(&a.addr, ai->ai_addr, ai->ai_addrlen);
    a.len = static_cast<socklen_t>(ai->ai_addrlen);
    out.push_back(a);
  }
  freeaddrinfo(lookup->cb.ar_result);
  delete lookup;
  if (out.empty()) return Error("lookup " + host + ": no address");
  return out;
}

std::string AddressText(const Address& a) {
  char buf[INET6_ADDRSTRLEN] = "?";
  if (a.addr.ss_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&a.addr)->sin_addr, buf, sizeof buf);
  else
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&a.addr)->sin6_addr, buf, sizeof buf);
  return buf;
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
  if (std::string t = Env(kRequestTimeoutVariable, nullptr); !t.empty()) {
    if (auto d = ParseDuration(t))
      o.request_deadline = *d;
    else
      log::Warn("{}={}: not a duration such as 90s or 10m; the request deadline stays {}", kRequestTimeoutVariable, t,
                Duration(o.request_deadline));
  }
  return o;
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (IEquals(k, name)) return v;
  return std::nullopt;
}

struct Transport::Impl {
  TransportOptions options;

  std::once_flag tls_once;
  SSL_CTX* tls = nullptr;
  std::string tls_error;

  std::mutex pool_mu;
  std::deque<std::unique_ptr<Conn>> idle;  // oldest first

  ~Impl() {
    idle.clear();
    if (tls) Tls().SSL_CTX_free(tls);
  }

  // OpenSSL is set up on the first https request; plain http never touches it.
  Result<SSL_CTX*> TlsContext() {
    std::call_once(tls_once, [this] {
      if (auto lib = LoadTlsLibrary(); !lib) {
        tls_error = lib.error().Text();
        return;
      }
      SSL_CTX* ctx = Tls().SSL_CTX_new(Tls().TLS_client_method());
      if (!ctx) {
        tls_error = "tls: failed to create the TLS context";
        return;
      }
      Tls().SSL_CTX_ctrl(ctx, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
      Tls().SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
      Tls().SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
      Tls().SSL_CTX_ctrl(ctx, SSL_CTRL_MODE, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER, nullptr);
      static const unsigned char kAlpn[] = {8, 'h', 't', 't', 'p', '/', '1', '.', '1'};
      Tls().SSL_CTX_set_alpn_protos(ctx, kAlpn, sizeof kAlpn);
      if (!options.ca_file.empty() && Tls().SSL_CTX_load_verify_file(ctx, options.ca_file.c_str()) != 1) {
        tls_error = "tls: cannot read the CA certificates of " + Quote(options.ca_file);
        Tls().SSL_CTX_free(ctx);
        return;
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
      tls = ctx;
    });
    if (!tls) return Error(tls_error);
    return tls;
  }

  std::unique_ptr<Conn> Take(const std::string& key) {
    std::lock_guard lock(pool_mu);
    auto now = Clock::now();
    std::erase_if(
        idle, [&](const std::unique_ptr<Conn>& c) { return now - c->idle_since > options.idle_connection_timeout; });
    for (auto it = idle.rbegin(); it != idle.rend(); ++it) {
      if ((*it)->key != key) continue;
      std::unique_ptr<Conn> c = std::move(*it);
      idle.erase(std::next(it).base());
      // Readable while idle: the server closed it (or sent what nobody asked for).
      pollfd p{c->fd, POLLIN, 0};
      if (::poll(&p, 1, 0) != 0) return nullptr;
      return c;
    }
    return nullptr;
  }

  void Give(std::unique_ptr<Conn> c) {
    if (options.max_idle_connections == 0) return;
    c->idle_since = Clock::now();
    std::lock_guard lock(pool_mu);
    while (idle.size() >= options.max_idle_connections) idle.pop_front();
    idle.push_back(std::move(c));
  }

  // TCP to host:port within the connect limit.
  Result<std::unique_ptr<Conn>> Dial(const std::string& host, const std::string& port, const Limits& l) {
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
        SKELDA_TRY(WaitFor(c->fd, POLLOUT, limit_end, timeout_text));
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(c->fd, SOL_SOCKET, SO_ERROR, &err, &len);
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

  // A connection that can carry a request to the target: direct or through the proxy, with TLS
  // for https (a tunnel with CONNECT through the proxy).
  Result<std::unique_ptr<Conn>> Open(const Target& t, const std::optional<Proxy>& proxy, const Limits& l) {
    auto dialed = proxy ? Dial(proxy->host, proxy->port, l) : Dial(t.host, t.port, l);
    if (!dialed) return std::move(dialed).error();
    std::unique_ptr<Conn> c = std::move(*dialed);
    if (!t.Tls()) return c;

    if (proxy) {
      std::string hostport =
          t.host.find(':') != std::string::npos ? "[" + t.host + "]:" + t.port : t.host + ":" + t.port;
      std::string req = "CONNECT " + hostport + " HTTP/1.1\r\nHost: " + hostport + "\r\nUser-Agent: skelda-cli\r\n";
      if (!proxy->authorization.empty()) req += "Proxy-Authorization: " + proxy->authorization + "\r\n";
      req += "\r\n";
      Limits tunnel = l;
      if (auto end = Clock::now() + options.connect_timeout; end < tunnel.deadline) {
        tunnel.deadline = end;
        tunnel.deadline_text =
            "proxy CONNECT timed out after " + std::to_string(options.connect_timeout.count()) + " ms";
      }
      SKELDA_TRY(WriteAll(*c, req, tunnel));
      bool got_any = false;
      auto head = ReadHead(*c, tunnel, got_any);
      if (!head) return Error("proxy CONNECT: " + head.error().Text());
      if (head->status / 100 != 2) return Error("proxy CONNECT answered " + std::to_string(head->status));
    }

    auto ctx = TlsContext();
    if (!ctx) return std::move(ctx).error();
    c->ssl = Tls().SSL_new(*ctx);
    if (!c->ssl) return Error("tls: failed to create a TLS session");
    BIO* bio = Tls().BIO_new(SocketMethod());
    Tls().BIO_set_data(bio, reinterpret_cast<void*>(static_cast<intptr_t>(c->fd)));
    Tls().SSL_set_bio(c->ssl, bio, bio);
    if (!AddressBytes(t.host).empty()) {
      Tls().X509_VERIFY_PARAM_set1_ip_asc(Tls().SSL_get0_param(c->ssl), t.host.c_str());
    } else {
      Tls().SSL_ctrl(c->ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, const_cast<char*>(t.host.c_str()));
      Tls().SSL_set1_host(c->ssl, t.host.c_str());
    }
    auto end = Clock::now() + options.tls_handshake_timeout;
    std::string timeout_text = "TLS handshake timeout";
    if (l.deadline < end) {
      end = l.deadline;
      timeout_text = l.deadline_text;
    }
    for (;;) {
      Tls().ERR_clear_error();
      int r = Tls().SSL_connect(c->ssl);
      if (r == 1) break;
      int err = Tls().SSL_get_error(c->ssl, r);
      if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        SKELDA_TRY(WaitFor(c->fd, err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, end, timeout_text));
        continue;
      }
      if (long v = Tls().SSL_get_verify_result(c->ssl); v != X509_V_OK)
        return Error(std::string("tls: failed to verify certificate: ") + Tls().X509_verify_cert_error_string(v));
      return Error(TlsError(c->ssl, r, "handshake"));
    }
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

    std::string req = method + " " + (proxy && !t.Tls() ? t.Absolute() : t.path_query) + " HTTP/1.1\r\n";
    req += "Host: " + t.authority + "\r\nUser-Agent: skelda-cli\r\n";
    if (proxy && !t.Tls() && !proxy->authorization.empty())
      req += "Proxy-Authorization: " + proxy->authorization + "\r\n";
    for (const auto& h : headers) req += h + "\r\n";
    if (body || method == "POST" || method == "PUT" || method == "PATCH")
      req += "Content-Length: " + std::to_string(body ? body->size() : 0) + "\r\n";
    req += "\r\n";
    if (body) req += *body;

    for (int attempt = 0;; ++attempt) {
      std::unique_ptr<Conn> c = attempt == 0 ? Take(key) : nullptr;
      const bool reused = c != nullptr;
      if (!c) {
        auto opened = Open(t, proxy, l);
        if (!opened) return std::move(opened).error();
        c = std::move(*opened);
        c->key = key;
      }
      bool got_any = false;
      Status sent = WriteAll(*c, req, l);
      Result<Head> head = sent.ok() ? ReadHead(*c, l, got_any) : Result<Head>(sent.error());
      // 1xx answers before the real one.
      while (head && head->status / 100 == 1 && head->status != 101) head = ReadHead(*c, l, got_any);
      if (!head) {
        if (reused && !got_any) continue;  // the server had closed the idle connection
        return std::move(head).error();
      }
      HttpResponse res;
      res.status = head->status;
      res.headers = std::move(head->headers);
      Head h{head->status, head->minor, {}};
      h.headers = res.headers;
      bool reusable = false;
      SKELDA_TRY(ReadBody(*c, h, method == "HEAD", options.max_body_bytes, l, res.body, reusable));
      if (reusable && c->Pending().empty()) Give(std::move(c));
      return res;
    }
  }
};

Transport::Transport(TransportOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

Transport::~Transport() = default;

const TransportOptions& Transport::Options() const { return impl_->options; }

Result<HttpResponse> Transport::Do(const HttpRequest& request) const {
  auto start = Clock::now();
  auto fail = [&](const std::string& cause) {
    log::Debug("{} {}: {}", request.method, request.url, cause);
    return Error(MethodTitle(request.method) + " " + Quote(request.url) + ": " + cause);
  };
  const TransportOptions& o = impl_->options;
  Limits limits{start + o.request_deadline,
                "no complete answer within " + Duration(o.request_deadline) + " (the limit of a request; " +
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

    auto res = impl_->Exchange(*target, method, sent, body, limits);
    if (!res) return fail(res.error().Text());
    const int s = res->status;
    auto location = res->Header("Location");
    if ((s != 301 && s != 302 && s != 303 && s != 307 && s != 308) || !location) {
      log::Debug("{} {}: {} ({} ms)", request.method, request.url, s,
                 std::chrono::duration_cast<milliseconds>(Clock::now() - start).count());
      return res;
    }
    if (redirects == kMaxRedirects) return fail("stopped after " + std::to_string(kMaxRedirects) + " redirects");
    auto next = Resolve(*target, *location);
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
