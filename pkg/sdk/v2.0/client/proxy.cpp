// Proxy addresses and the no_proxy exceptions.
#include "sdk/v2.0/client/proxy.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

#include "sdk/v2.0/client/client_set.hpp"
#include "core/text.hpp"

namespace skelda::sdk::client {
namespace {

using core::AsciiLower;
using core::PercentDecodeLenient;

// "8", "24": a prefix length of at most `max` bits written in decimal; -1 for anything else.
int PrefixBits(std::string_view text, int max) {
  if (text.empty() || text.size() > 3) return -1;
  int bits = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    bits = bits * 10 + (c - '0');
  }
  return bits <= max ? bits : -1;
}

}  // namespace

Result<Proxy> ParseProxy(std::string_view text) {
  if (size_t sep = text.find("://"); sep != std::string_view::npos) {
    std::string scheme = AsciiLower(text.substr(0, sep));
    if (scheme != "http") return Error("proxy scheme " + Quote(scheme) + " is not supported");
    text = text.substr(sep + 3);
  }
  Proxy p;
  // The user information ends at the last '@': a password may hold '#', '/' or '?' unescaped.
  if (size_t at = text.rfind('@'); at != std::string_view::npos) {
    std::string_view user = text.substr(0, at);
    size_t c = user.find(':');
    std::string credentials =
        PercentDecodeLenient(user.substr(0, c)) + ":" + (c == std::string_view::npos ? "" : PercentDecodeLenient(user.substr(c + 1)));
    p.authorization = "Basic " + Base64Encode(credentials);
    text = text.substr(at + 1);
  }
  text = text.substr(0, text.find_first_of("/?#"));
  auto hp = SplitHostPort(text);
  if (!hp) return Error("invalid proxy " + Quote(text) + ": " + hp.error().Text());
  p.host = hp->first;
  p.port = hp->second.empty() ? "1080" : hp->second;
  if (p.host.empty()) return Error("invalid proxy " + Quote(text));
  p.authority = text.starts_with('[') ? "[" + p.host + "]:" + p.port : p.host + ":" + p.port;
  return p;
}

std::string AddressBytes(const std::string& host) {
  unsigned char buf[16];
  if (inet_pton(AF_INET, host.c_str(), buf) == 1) return std::string(reinterpret_cast<char*>(buf), 4);
  if (inet_pton(AF_INET6, host.c_str(), buf) == 1) return std::string(reinterpret_cast<char*>(buf), 16);
  return "";
}

bool Bypass(std::string_view no_proxy, const Target& t) {
  std::string host = t.host;
  if (!host.empty() && host.back() == '.') host.pop_back();
  const std::string addr = AddressBytes(host);
  size_t i = 0;
  while (i < no_proxy.size()) {
    size_t end = no_proxy.find_first_of(", \t", i);
    if (end == std::string_view::npos) end = no_proxy.size();
    std::string entry = AsciiLower(no_proxy.substr(i, end - i));
    i = end + 1;
    if (entry.empty()) continue;
    if (entry == "*") return true;
    std::string port;
    if (entry.find('/') == std::string::npos) {
      // A port only after a name, an IPv4 address or a bracketed IPv6 address.
      if (entry[0] == '[' || std::count(entry.begin(), entry.end(), ':') <= 1) {
        auto hp = SplitHostPort(entry);
        if (!hp) continue;  // "host:abc", "[::1": malformed
        entry = hp->first;
        port = hp->second;
      }
    }
    if (!port.empty() && port != t.port) continue;
    if (size_t slash = entry.find('/'); slash != std::string::npos) {
      std::string net = AddressBytes(entry.substr(0, slash));
      int bits =
          net.empty() ? -1 : PrefixBits(std::string_view(entry).substr(slash + 1), static_cast<int>(net.size() * 8));
      if (bits < 0 || net.size() != addr.size()) continue;
      bool match = true;
      for (int b = 0; b < bits && match; ++b) match = ((net[b / 8] ^ addr[b / 8]) & (0x80 >> (b % 8))) == 0;
      if (match) return true;
      continue;
    }
    while (!entry.empty() && entry[0] == '.') entry.erase(0, 1);
    if (entry.empty()) continue;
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

}  // namespace skelda::sdk::client
