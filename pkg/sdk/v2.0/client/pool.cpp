// The idle connections of the transport, newest taken first.
#include "sdk/v2.0/client/pool.hpp"

#include <iterator>

namespace skelda::sdk::client {

std::unique_ptr<Conn> ConnectionPool::Take(const std::string& key) {
  std::lock_guard lock(mu_);
  auto now = Clock::now();
  std::erase_if(idle_, [&](const std::unique_ptr<Conn>& c) { return now - c->idle_since > timeout_; });
  for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
    if ((*it)->key != key) continue;
    std::unique_ptr<Conn> c = std::move(*it);
    idle_.erase(std::next(it).base());
    // Readable while idle: the server closed it (or sent what nobody asked for).
    if (Readable(*c)) return nullptr;
    return c;
  }
  return nullptr;
}

void ConnectionPool::Give(std::unique_ptr<Conn> c) {
  if (max_idle_ == 0) return;
  // Bytes after the answer belong to no request: the connection is out of step.
  if (Readable(*c)) return;
  c->idle_since = Clock::now();
  std::lock_guard lock(mu_);
  while (idle_.size() >= max_idle_) idle_.pop_front();
  idle_.push_back(std::move(c));
}

}  // namespace skelda::sdk::client
