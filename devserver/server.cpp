// The development server: connection set-up, authentication, fault injection, control endpoints.
#include "devserver/server.hpp"

#include <arpa/inet.h>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <shared_mutex>

#include "core/text.hpp"
#include "devserver/resources/resources.hpp"

namespace skelda::devserver {
namespace {

constexpr std::string_view kBasePath = "/api/v2.0";

// Ports are stored in network byte order, hence ntohs. Other families, such as Unix sockets, give
// -1, which equals no real port.
int SocketPort(const sockaddr_storage& addr) {
  if (addr.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(addr).sin_port);
  if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(addr).sin6_port);
  return -1;
}

// Headers httplib adds to the request itself, not sent by the client.
bool IsInternalHeader(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// The user name of a Basic Authorization header ("" when it is not one).
std::pair<std::string, std::string> BasicCredentials(const std::string& header) {
  // The six characters include the space after the scheme name, so decoding starts right behind
  // it.
  if (header.size() < 6 || core::AsciiLower(header.substr(0, 6)) != "basic ") return {};
  auto decoded = core::Base64DecodeLenient(header.substr(6));
  if (!decoded) return {};
  // Only the first colon separates: "bob:pw:x" is user "bob" with password "pw:x". Without a colon
  // both parts are empty, which Serve rejects.
  auto colon = decoded->find(':');
  if (colon == std::string::npos) return {};
  return {decoded->substr(0, colon), decoded->substr(colon + 1)};
}

}  // namespace

// Compares ports, not addresses. When the client lives in the same process its socket is listed
// too, but with the two ports swapped, so it does not match. The descriptor still belongs to
// httplib; the caller must not close it.
int FindConnectionSocket(int local_port, int remote_port) {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  int found = -1;
  while (dirent* e = readdir(dir)) {
    char* end = nullptr;
    long fd = std::strtol(e->d_name, &end, 10);
    // Skips "." and "..", which strtol does not consume, and the descriptor opendir itself holds
    // on this directory.
    if (*end != '\0' || fd < 0 || fd == dirfd(dir)) continue;
    struct stat st {};
    if (fstat(static_cast<int>(fd), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    sockaddr_storage local{}, peer{};
    socklen_t len = sizeof local;
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &len) != 0) continue;
    // getsockname has overwritten `len` with the size of the local address, so it must be reset
    // for the peer.
    len = sizeof peer;
    // Fails for a listening socket, which has no peer, and so leaves it out.
    if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &len) != 0) continue;
    if (SocketPort(local) == local_port && SocketPort(peer) == remote_port) {
      found = static_cast<int>(fd);
      break;
    }
  }
  closedir(dir);
  return found;
}

DevServer::DevServer(Options options) : options_(std::move(options)) {
  RegisterAll(router_);
  faults_.SetLatency(options_.latency_ms);
  // Added here and not in Seed, so Reset does not bring the faults from the options back.
  for (const auto& f : options_.faults) faults_.Add(f);
  Seed();
}

// Destroying a joinable std::thread would terminate the process, and the thread uses the members,
// so it has to be joined first.
DevServer::~DevServer() { Stop(); }

void DevServer::Seed() {
  // Held for the whole refill, so a request in Serve finds either the old store or the complete
  // new one. Callers must not hold the mutex already.
  std::lock_guard lock(store_.mu);
  store_.Clear();
  // Rules and run time set through /devserver/scans give way to the values from the options.
  store_.scans = ScanPlan{.scan_millis = options_.scan_millis, .outcome = options_.scan_outcome, .rules = {}};
  SeedUsers(store_, options_.admin_password);
  for (const auto& [name, password] : options_.extra_users) {
    // A name already in the store is skipped: a seeded user keeps its password, and of two extra
    // users with one name the first wins.
    if (store_.FindUser(name)) continue;
    User u;
    u.id = store_.NextId("user");
    u.username = name;
    u.password = password;
    u.email = name + "@example.com";
    u.creation_time = u.update_time = SeedTime(0);
    store_.users[u.id] = u;
  }
  if (options_.seed == "demo") SeedDemo(store_);
  if (options_.seed_projects > 0) SeedBulkProjects(store_, options_.seed_projects);
  if (options_.seed_artifacts > 0) SeedBulkArtifacts(store_, options_.seed_artifacts);
  if (options_.seed_users > 0) SeedBulkUsers(store_, options_.seed_users);
}

void DevServer::Reset() {
  Seed();
  faults_.Clear();
  requests_.Clear();
  tls_stats_.Clear();
}

std::string DevServer::url() const {
  std::string host = options_.host.find(':') != std::string::npos ? "[" + options_.host + "]" : options_.host;
  return std::string(options_.tls_cert.empty() ? "http" : "https") + "://" + host + ":" +
         std::to_string(port_);
}

Status DevServer::Start() {
  // A client that goes away mid-answer must not end the process.
  signal(SIGPIPE, SIG_IGN);
  if (options_.tls_cert.empty()) {
    http_ = std::make_unique<httplib::Server>();
  } else {
    auto tls = std::make_unique<httplib::SSLServer>(options_.tls_cert.c_str(), options_.tls_key.c_str());
    if (!tls->is_valid()) return Error("cannot load the TLS certificate or key");
    tls_stats_.Attach(tls->ssl_context());
    http_ = std::move(tls);
  }
  auto& s = *http_;
  int threads = options_.threads;
  s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  // Without TCP_NODELAY an answer written as header then body waits on the client's delayed ACK.
  // Set on the listening socket, it is inherited by every accepted connection.
  s.set_socket_options([this](socket_t sock) {
    listen_fd_ = sock;
    int on = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  });
  s.set_tcp_nodelay(true);
  s.set_keep_alive_max_count(100000);
  s.set_keep_alive_timeout(10);
  s.set_payload_max_length(512u * 1024 * 1024);
  // One catch-all handler: routing works on the raw path, whose segments httplib would decode.
  httplib::Server::Handler handler = [this](const httplib::Request& req, httplib::Response& res) {
    Handle(req, res);
  };
  const std::string any = R"([\s\S]*)";
  s.Get(any, handler);
  s.Post(any, handler);
  s.Put(any, handler);
  s.Patch(any, handler);
  s.Delete(any, handler);
  s.Options(any, handler);

  if (options_.port == 0) {
    port_ = s.bind_to_any_port(options_.host);
    if (port_ <= 0) return Error("cannot bind " + options_.host);
  } else {
    if (!s.bind_to_port(options_.host, options_.port))
      return Error("cannot bind " + options_.host + ":" + std::to_string(options_.port));
    port_ = options_.port;
  }
  // httplib listens with a backlog of 5: a burst of parallel connects would overflow it and wait
  // a second for the SYN retry. Listening again on Linux only raises the backlog.
  if (listen_fd_ >= 0) ::listen(listen_fd_, 1024);
  stopping_ = false;
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  // httplib's stop() does nothing before the listen loop runs, so a Stop() right after Start()
  // would leave the thread listening for ever.
  for (int i = 0; i < 5000 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return Ok();
}

// The order matters: sleepers are woken before the join, because the listening thread waits for
// its workers and one in a 60-second delay would hold it up that long. Calling it twice, or
// without Start, does no harm to the thread: it is joined only if joinable.
void DevServer::Stop() {
  {
    // The flag is atomic, yet the lock is needed: without it, Stop could set the flag and notify
    // between Sleep's check and its wait, and the wake-up would be lost.
    std::lock_guard lock(sleep_mu_);
    stopping_ = true;
  }
  sleep_cv_.notify_all();
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
}

void DevServer::Sleep(int64_t ms) {
  std::unique_lock lock(sleep_mu_);
  // The predicate is tested before waiting, so a Sleep begun after Stop returns at once, and a
  // spurious wake-up does not shorten the delay.
  sleep_cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

void DevServer::Handle(const httplib::Request& req, httplib::Response& res) {
  static std::atomic<int64_t> request_ids{0};
  auto [raw_path, raw_query] = SplitTarget(req.target);
  res.set_header("X-Request-Id", std::to_string(++request_ids));
  if (raw_path == "/devserver" || raw_path.starts_with("/devserver/"))
    return HandleControl(req, res, raw_path);

  Json headers = Json::object();
  for (const auto& [name, value] : req.headers) {
    auto lname = core::AsciiLower(name);
    if (IsInternalHeader(name) || lname == "authorization" || lname == "proxy-authorization") continue;
    headers[lname] = value;
  }
  auto credentials = BasicCredentials(req.get_header_value("Authorization"));
  Json logged{{"method", req.method},
              {"path", raw_path},
              {"query", raw_query},
              {"headers", headers},
              {"authorization", req.has_header("Authorization")},
              {"user", credentials.first},
              {"body", req.body},
              {"status", 0}};
  // Over https: whether the connection resumed an earlier TLS session instead of a full handshake.
  if (req.ssl) logged["tls_resumed"] = SSL_session_reused(req.ssl) == 1;
  size_t entry = requests_.Begin(std::move(logged));

  auto fault = faults_.Take(req.method, raw_path, raw_query + "&");
  int64_t delay = faults_.Latency() + (fault ? fault->delay_ms : 0);
  if (delay > 0) Sleep(delay);

  if (fault && fault->drop) {
    int fd = FindConnectionSocket(req.local_port, req.remote_port);
    if (fd >= 0) shutdown(fd, SHUT_RDWR);
    res.status = 500;
    return;  // status stays 0 in the request log: nothing was answered
  }
  if (fault && (fault->status || fault->body)) {
    int status = fault->status ? fault->status : 200;
    if (fault->body) {
      res.status = status;
      res.set_content(*fault->body, fault->content_type.empty() ? "application/json" : fault->content_type);
    } else {
      res.status = status;
      res.set_content(Dump(ErrorPayload(status, "injected fault: status " + std::to_string(status))),
                      "application/json");
    }
  } else {
    Serve(req, res, raw_path, raw_query);
  }
  if (fault) {
    if (fault->malformed) res.set_content("{\"malformed\": [1, 2,", "application/json");
    if (fault->pad_bytes > 0) res.body.append(static_cast<size_t>(fault->pad_bytes), ' ');
    // A rule's header replaces the one the answer had (a lying X-Total-Count, say).
    for (const auto& [k, v] : fault->headers) {
      res.headers.erase(k);
      res.set_header(k, v);
    }
    if (fault->truncate) {
      auto body = std::make_shared<std::string>(std::move(res.body));
      auto type = res.get_header_value("Content-Type");
      res.body.clear();
      res.set_content_provider(body->size(), type.empty() ? "application/json" : type,
                               [body](size_t, size_t, httplib::DataSink& sink) {
                                 sink.write(body->data(), body->size() / 2);
                                 return false;  // ends the connection mid-body
                               });
    }
  }
  requests_.Finish(entry, res.status);
}

void DevServer::Serve(const httplib::Request& req, httplib::Response& res,
                      const std::string& raw_path, const std::string& raw_query) {
  // Listings that only read run side by side, as on a real server; everything else one at a time.
  std::shared_lock read(store_.mu, std::defer_lock);
  std::unique_lock write(store_.mu, std::defer_lock);
  // The prefix test must come first, since substr throws on a path shorter than the prefix.
  // Whichever lock is taken lasts until return, because `ctx` refers to the store and its user
  // points into it.
  if (raw_path.starts_with(kBasePath) && router_.ReadOnly(req.method, std::string_view(raw_path).substr(kBasePath.size())))
    read.lock();
  else
    write.lock();
  Ctx ctx{req, res, store_, url(), raw_path, raw_query, nullptr, {}};
  bool rejected = false;
  if (req.has_header("Authorization")) {
    auto [name, password] = BasicCredentials(req.get_header_value("Authorization"));
    // Any Authorization header that is not valid Basic gives an empty name and is rejected like a
    // wrong password. Without the header the request goes on with no user, and the routes decide.
    const User* u = name.empty() ? nullptr : store_.FindUser(name);
    if (u && u->password == password) ctx.user = u;
    else rejected = true;
  }
  // The slash keeps out paths such as "/api/v2.0x". This check precedes the 401, so an unknown
  // path gives 404 even with bad credentials.
  if (raw_path != kBasePath && !raw_path.starts_with(std::string(kBasePath) + "/"))
    return ctx.SendError(404, "no such resource: " + raw_path);
  if (rejected) {
    res.set_header("WWW-Authenticate", "Basic realm=\"skelda\"");
    return ctx.SendError(401, "invalid user name or password");
  }
  router_.Dispatch(ctx, req.method, std::string_view(raw_path).substr(kBasePath.size()));
  // A 401 set by a route gets the same challenge header as the rejection above.
  if (res.status == 401) res.set_header("WWW-Authenticate", "Basic realm=\"skelda\"");
}

void DevServer::HandleControl(const httplib::Request& req, httplib::Response& res,
                              const std::string& path) {
  auto send = [&](int status, const Json& j) {
    res.status = status;
    res.set_content(Dump(j), "application/json");
  };
  auto bad = [&](const std::string& msg) { send(400, ErrorPayload(400, msg)); };
  if (path == "/devserver/tls") {
    if (req.method == "GET") return send(200, tls_stats_.ToJson(req.ssl));
    if (req.method == "DELETE") {
      tls_stats_.Clear();
      return send(200, tls_stats_.ToJson(nullptr));
    }
  } else if (path == "/devserver/tls/ticket-lifetime") {
    if (req.method == "POST") {
      auto body = Json::parse(req.body, nullptr, false);
      if (!body.is_object() || !body.contains("seconds") || !body["seconds"].is_number_integer() ||
          !tls_stats_.SetTicketLifetime(body["seconds"].get<long>()))
        return bad("expected {\"seconds\": N} with N > 0 on a server with TLS");
      return send(200, Json::object());
    }
  } else if (path == "/devserver/tls/rotate-tickets") {
    if (req.method == "POST") {
      if (!tls_stats_.RotateTicketKeys()) return bad("the server has no TLS ticket keys to change");
      return send(200, Json::object());
    }
  } else if (path == "/devserver/requests") {
    if (req.method == "GET") return send(200, requests_.All());
    if (req.method == "DELETE") {
      requests_.Clear();
      return send(200, Json::object());
    }
  } else if (path == "/devserver/faults") {
    if (req.method == "GET") return send(200, faults_.ToJson());
    if (req.method == "DELETE") {
      faults_.Clear();
      return send(200, faults_.ToJson());
    }
    if (req.method == "POST" || req.method == "PUT") {
      Json j;
      try {
        j = Json::parse(req.body);
      } catch (const std::exception&) {
        return bad("the faults body is not valid JSON");
      }
      if (j.is_array()) j = Json{{"rules", j}};
      if (auto st = faults_.Apply(j); !st) return bad(st.error().Text());
      return send(200, faults_.ToJson());
    }
  } else if (path == "/devserver/scans") {
    std::lock_guard lock(store_.mu);
    ScanPlan& plan = store_.scans;
    if (req.method == "GET") return send(200, plan.ToJson());
    if (req.method == "DELETE") {
      plan = ScanPlan{.scan_millis = options_.scan_millis, .outcome = options_.scan_outcome, .rules = {}};
      return send(200, plan.ToJson());
    }
    if (req.method == "POST" || req.method == "PUT") {
      Json j;
      try {
        j = Json::parse(req.body);
      } catch (const std::exception&) {
        return bad("the scans body is not valid JSON");
      }
      if (j.is_array()) j = Json{{"rules", j}};
      if (auto st = plan.Apply(j); !st) return bad(st.error().Text());
      return send(200, plan.ToJson());
    }
  } else if (path == "/devserver/reset") {
    if (req.method == "POST") {
      Reset();
      return send(200, Json::object());
    }
  } else {
    return send(404, ErrorPayload(404, "no such control endpoint: " + path));
  }
  send(405, ErrorPayload(405, "method " + req.method + " is not allowed here"));
}

}  // namespace skelda::devserver
