// Name resolution of the transport, bounded by a deadline: getaddrinfo_a, or the address itself.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/result.hpp"

namespace skelda::sdk::client {

struct Address {
  sockaddr_storage addr{};
  socklen_t len = 0;
};

// The addresses of host:port; past `until` the error is `timeout_text`.
Result<std::vector<Address>> ResolveHost(const std::string& host, const std::string& port,
                                         std::chrono::steady_clock::time_point until, const std::string& timeout_text);

// "127.0.0.1", "::1": the address without its port.
std::string AddressText(const Address& a);

}  // namespace skelda::sdk::client
