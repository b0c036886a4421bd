// The transport's idle connections: kept alive after an answer, taken by the next request to the
// same proxy and origin. Safe for concurrent use.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/v2.0/client/connection.hpp"

namespace skelda::sdk::client {

class ConnectionPool {
 public:
  // At most `max_idle` connections (0: none is kept), each dropped after `idle_timeout` unused.
  ConnectionPool(size_t max_idle, std::chrono::seconds idle_timeout) : max_idle_(max_idle), timeout_(idle_timeout) {}

  // The most recently given connection for `key` (Conn::key), or nullptr. One the server closed
  // meanwhile, or that holds bytes nobody asked for, is dropped instead.
  std::unique_ptr<Conn> Take(const std::string& key);
  // Keeps `c` for the next request, dropping the oldest when full, unless bytes after its answer
  // show that it is out of step.
  void Give(std::unique_ptr<Conn> c);

 private:
  const size_t max_idle_;
  const std::chrono::seconds timeout_;
  std::mutex mu_;
  std::deque<std::unique_ptr<Conn>> idle_;  // oldest first
};

}  // namespace skelda::sdk::client
