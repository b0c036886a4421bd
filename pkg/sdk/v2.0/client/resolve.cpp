// Host names to socket addresses within the connect limit.
#include "sdk/v2.0/client/resolve.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstring>

#include "sdk/v2.0/client/proxy.hpp"

namespace skelda::sdk::client {
namespace {

using Clock = std::chrono::steady_clock;

// The lookup outlives a timed-out request: getaddrinfo_a keeps writing into it until it ends.
struct Lookup {
  std::string host, port;
  addrinfo hints{};
  gaicb cb{};
};

}  // namespace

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

}  // namespace skelda::sdk::client
