// The development server: an in-memory Skelda REST API v2.0 on cpp-httplib, startable in-process.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/result.hpp"
#include "devserver/faults.hpp"
#include "devserver/http.hpp"
#include "devserver/options.hpp"
#include "devserver/store.hpp"
#include "devserver/tls_stats.hpp"

namespace httplib {
class Server;
}

namespace skelda::devserver {

class DevServer {
 public:
  explicit DevServer(Options options);
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Binds (port 0: a free one) and serves on a background thread.
  Status Start();
  // Stops serving and waits for the workers; requests still sleeping on latency end at once.
  void Stop();

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" (https with TLS).
  std::string url() const;
  const Options& options() const { return options_; }

  // Lock store().mu while touching the store from outside a request.
  Store& store() { return store_; }
  FaultSet& faults() { return faults_; }
  RequestLog& requests() { return requests_; }
  TlsStats& tls_stats() { return tls_stats_; }
  // Back to the seeded state, without faults, with an empty request log and no handshakes counted.
  void Reset();

 private:
  void Handle(const httplib::Request& req, httplib::Response& res);
  void HandleControl(const httplib::Request& req, httplib::Response& res, const std::string& path);
  void Serve(const httplib::Request& req, httplib::Response& res, const std::string& raw_path,
             const std::string& raw_query);
  void Seed();
  // Waits `ms` or until Stop.
  void Sleep(int64_t ms);

  Options options_;
  Store store_;
  FaultSet faults_;
  RequestLog requests_;
  TlsStats tls_stats_;
  Router router_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;
  int listen_fd_ = -1;
  std::atomic<bool> stopping_{false};
  std::mutex sleep_mu_;
  std::condition_variable sleep_cv_;
};

// The server-side socket of the connection between these ports (a scan of /proc/self/fd);
// -1 when none. Used to drop connections and by tests that inspect socket options.
int FindConnectionSocket(int local_port, int remote_port);

}  // namespace skelda::devserver
