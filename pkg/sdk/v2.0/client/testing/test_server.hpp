// In-process HTTP(S) servers for the client's tests: a cpp-httplib server on 127.0.0.1 that
// records every request, and a listener that accepts connections and never answers.
#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace skelda::sdk::client::testing {

struct Seen {
  std::string method;
  std::string target;
  httplib::Headers headers;
  std::string body;
  int remote_port = 0;
  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
  bool HasHeader(const std::string& name) const { return headers.count(name) > 0; }
};

class TestServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // Plain HTTP; with cert and key files, HTTPS.
  explicit TestServer(Handler handler, const std::string& cert = "", const std::string& key = "")
      : handler_(std::move(handler)) {
    if (cert.empty())
      server_ = std::make_unique<httplib::Server>();
    else
      server_ = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    server_->set_keep_alive_max_count(100000);
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_timeout(1);  // stop() waits for idle keep-alive connections
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mu_);
        Seen s{req.method, req.target, {}, req.body, req.remote_port};
        for (const auto& [k, v] : req.headers) s.headers.emplace(k, v);
        seen_.push_back(std::move(s));
      }
      handler_(req, res);
    };
    server_->Get(".*", record);
    server_->Post(".*", record);
    server_->Put(".*", record);
    server_->Delete(".*", record);
    server_->Patch(".*", record);
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TestServer() {
    server_->stop();
    thread_.join();
  }

  int Port() const { return port_; }
  // The server's OpenSSL context (HTTPS only).
  SSL_CTX* TlsContext() const { return static_cast<httplib::SSLServer&>(*server_).ssl_context(); }
  std::string Url() const { return std::string("http://127.0.0.1:") + std::to_string(port_); }
  std::vector<Seen> Requests() const {
    std::lock_guard lock(mu_);
    return seen_;
  }
  Seen Last() const {
    std::lock_guard lock(mu_);
    return seen_.empty() ? Seen{} : seen_.back();
  }
  size_t Connections() const {
    std::lock_guard lock(mu_);
    std::set<int> ports;
    for (const auto& s : seen_) ports.insert(s.remote_port);
    return ports.size();
  }

 private:
  Handler handler_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mu_;
  std::vector<Seen> seen_;
};

// A TCP port that accepts connections (the kernel completes the handshake) and never answers.
class SilentListener {
 public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentListener() { ::close(fd_); }
  int Port() const { return port_; }
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Reads from a socket up to the blank line that ends a request's head, or its end: what was read.
inline std::string ReadHead(int fd) {
  std::string in;
  char buf[4096];
  while (in.find("\r\n\r\n") == std::string::npos) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    in.append(buf, static_cast<size_t>(n));
  }
  return in;
}

// Answers every connection with the same raw bytes, then closes it: for answers an HTTP library
// would not write (no Content-Type, a body cut short).
class RawServer {
 public:
  explicit RawServer(std::string raw) : raw_(std::move(raw)) {
    thread_ = std::thread([this] {
      for (;;) {
        int c = ::accept(listener_.Fd(), nullptr, nullptr);
        if (c < 0) return;
        (void)ReadHead(c);
        (void)!::write(c, raw_.data(), raw_.size());
        ::close(c);
      }
    });
  }
  ~RawServer() {
    ::shutdown(listener_.Fd(), SHUT_RDWR);
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(listener_.Port()); }

 private:
  std::string raw_;
  SilentListener listener_;
  std::thread thread_;
};

// Reads one request (head, and a body by Content-Length) from a socket; empty at its end.
inline std::string ReadRawRequest(int fd) {
  std::string in = ReadHead(fd);
  const size_t end = in.find("\r\n\r\n");
  if (end == std::string::npos) return "";
  char buf[4096];
  size_t length = 0;
  if (size_t at = in.find("Content-Length: "); at != std::string::npos && at < end)
    length = std::strtoul(in.c_str() + at + 16, nullptr, 10);
  while (in.size() < end + 4 + length) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    in.append(buf, static_cast<size_t>(n));
  }
  return in;
}

// Serves each connection with `serve(fd, n)` (n counts connections from 0) on its own thread,
// then closes it: for conversations no HTTP library would hold. Records every request line.
class ScriptServer {
 public:
  using Serve = std::function<void(ScriptServer& self, int fd, int n)>;
  explicit ScriptServer(Serve serve) : serve_(std::move(serve)) {
    thread_ = std::thread([this] {
      for (int n = 0;; ++n) {
        int c = ::accept(listener_.Fd(), nullptr, nullptr);
        if (c < 0) return;
        workers_.emplace_back([this, c, n] {
          serve_(*this, c, n);
          ::close(c);
        });
      }
    });
  }
  ~ScriptServer() {
    ::shutdown(listener_.Fd(), SHUT_RDWR);
    thread_.join();
    for (auto& t : workers_) t.join();
  }
  // The next request on the connection, its request line recorded; empty at the end.
  std::string Next(int fd) {
    std::string req = ReadRawRequest(fd);
    if (!req.empty()) {
      std::lock_guard lock(mu_);
      lines_.push_back(req.substr(0, req.find("\r\n")));
    }
    return req;
  }
  static void Send(int fd, const std::string& raw) { (void)!::write(fd, raw.data(), raw.size()); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(listener_.Port()); }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mu_);
    return lines_;
  }

 private:
  Serve serve_;
  SilentListener listener_;
  std::thread thread_;
  std::vector<std::thread> workers_;
  mutable std::mutex mu_;
  std::vector<std::string> lines_;
};

// A proxy that only tunnels: answers `CONNECT host:port` with 200 and relays bytes to
// 127.0.0.1:port both ways. Records the CONNECT lines it received.
class ConnectProxy {
 public:
  ConnectProxy() {
    thread_ = std::thread([this] {
      for (;;) {
        int c = ::accept(listener_.Fd(), nullptr, nullptr);
        if (c < 0) return;
        const std::string in = ReadHead(c);
        std::string line = in.substr(0, in.find("\r\n"));
        {
          std::lock_guard lock(mu_);
          lines_.push_back(line);
        }
        size_t colon = line.rfind(':');
        int port = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
        int up = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        if (line.rfind("CONNECT ", 0) != 0 || ::connect(up, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
          const char bad[] = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
          (void)!::write(c, bad, sizeof bad - 1);
          ::close(up);
          ::close(c);
          continue;
        }
        const char ok[] = "HTTP/1.1 200 Connection established\r\n\r\n";
        (void)!::write(c, ok, sizeof ok - 1);
        relays_.emplace_back([this, c, up] { Relay(c, up); });
      }
    });
  }
  ~ConnectProxy() {
    stop_ = true;
    ::shutdown(listener_.Fd(), SHUT_RDWR);
    thread_.join();
    for (auto& t : relays_) t.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(listener_.Port()); }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mu_);
    return lines_;
  }

 private:
  void Relay(int a, int b) {
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char buf[16384];
    while (!stop_) {
      if (::poll(fds, 2, 100) <= 0) continue;
      bool done = false;
      for (int i = 0; i < 2 && !done; ++i) {
        if (!fds[i].revents) continue;
        ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
        done = n <= 0 || ::write(fds[1 - i].fd, buf, static_cast<size_t>(n)) != n;
      }
      if (done) break;
    }
    ::close(a);
    ::close(b);
  }

  SilentListener listener_;
  std::thread thread_;
  std::vector<std::thread> relays_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mu_;
  std::vector<std::string> lines_;
};

// A port on 127.0.0.1 with nothing listening.
inline int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace skelda::sdk::client::testing
