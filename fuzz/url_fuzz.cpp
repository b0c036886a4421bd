// Request URLs of every declared operation, from any server address and any parameter values:
// a URL that is built must keep each value inside its own path segment, so a request never
// reaches another endpoint. A value may be refused (an error); an accepted one must not be
// ".", "..", or hold an unencoded "/", "?" or "#", and must decode back to itself. Query
// parameters likewise stay one key and one value each.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/v2.0/client/client_set.hpp"
#include "sdk/v2.0/client/operation.hpp"
#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/client/url.hpp"

#define SKELDA_FUZZ_OPERATION(op)
#include "fuzz_operations.inc"
#undef SKELDA_FUZZ_OPERATION

namespace {

using namespace skelda::sdk::client;  // NOLINT: the generated list names the operations unqualified

const Operation* const kOperations[] = {
#define SKELDA_FUZZ_OPERATION(op) &op,
#include "fuzz_operations.inc"
#undef SKELDA_FUZZ_OPERATION
};
constexpr size_t kCount = sizeof kOperations / sizeof kOperations[0];

std::string g_url;

[[noreturn]] void Fail(const Operation& op, const std::string& what) {
  std::fprintf(stderr, "url: %.*s: %s\n  url: %s\n", static_cast<int>(op.id.size()), op.id.data(), what.c_str(),
               g_url.c_str());
  std::abort();
}

std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t end = s.find(sep, start);
    out.emplace_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Percent-decoding; "+" is a blank when `plus` (form encoding). `ok` turns false on a bad escape.
std::string Unescape(std::string_view s, bool plus, bool& ok) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%') {
      int hi = i + 1 < s.size() ? Hex(s[i + 1]) : -1;
      int lo = i + 2 < s.size() ? Hex(s[i + 2]) : -1;
      if (hi < 0 || lo < 0) {
        ok = false;
        return out;
      }
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += plus && s[i] == '+' ? ' ' : s[i];
    }
  }
  return out;
}

bool IsPlaceholder(std::string_view seg) { return seg.size() > 2 && seg.front() == '{' && seg.back() == '}'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const Operation& op = *kOperations[in.ConsumeIntegral<uint16_t>() % kCount];
  ClientConfig config{.URL = in.ConsumeRandomLengthString(64), .TransportSettings = TransportOptions{}};
  auto set = NewClient(config);
  if (!set) return 0;
  const SkeldaAPI& api = **set;

  Params params;
  std::vector<std::string> pattern = Split(op.path, '/');
  std::map<std::string, std::string> values;
  for (const auto& seg : pattern) {
    if (!IsPlaceholder(seg)) continue;
    std::string name = seg.substr(1, seg.size() - 2);
    values[name] = in.ConsumeRandomLengthString(32);
    params.Path(name, values[name]);
  }
  std::vector<std::pair<std::string, std::string>> query;
  for (int i = in.ConsumeIntegralInRange(0, 2); i > 0; --i) {
    std::string key = in.ConsumeRandomLengthString(8);
    std::string value = in.ConsumeRandomLengthString(16);
    params.Query(key, value);
  }
  for (const auto& [key, list] : params.QueryValues())
    for (const auto& v : list) query.emplace_back(key, v);

  auto url = api.RequestUrl(op, params);
  if (!url) return 0;  // a refused value is fine
  g_url = *url;

  const std::string origin = api.Scheme() + "://" + api.Host();
  if (g_url.compare(0, origin.size(), origin) != 0) Fail(op, "the URL does not start with the server");
  std::string_view rest = std::string_view(g_url).substr(origin.size());
  if (rest.find('#') != std::string_view::npos) Fail(op, "a \"#\" in the URL");
  size_t q = rest.find('?');
  std::string_view path = rest.substr(0, q);
  std::string_view query_text = q == std::string_view::npos ? std::string_view() : rest.substr(q + 1);

  // The operation's own segments are the last ones of the path; what comes before is the base.
  std::vector<std::string> built = Split(path, '/');
  if (built.size() < pattern.size()) Fail(op, "the path has fewer segments than the operation");
  size_t offset = built.size() - pattern.size();
  for (size_t i = 1; i < pattern.size(); ++i) {
    const std::string& seg = built[offset + i];
    if (!IsPlaceholder(pattern[i])) {
      if (seg != pattern[i]) Fail(op, "segment " + pattern[i] + " became " + seg);
      continue;
    }
    const std::string& value = values[pattern[i].substr(1, pattern[i].size() - 2)];
    if (seg == "." || seg == "..") Fail(op, "the value " + value + " is a dot segment");
    bool ok = true;
    if (Unescape(seg, false, ok) != value || !ok) Fail(op, "the value " + value + " does not decode from " + seg);
  }

  if (query.empty() != query_text.empty()) Fail(op, "the query parameters are lost or added");
  if (!query.empty()) {
    std::vector<std::string> items = Split(query_text, '&');
    if (items.size() != query.size()) Fail(op, "the query has another number of parameters");
    for (size_t i = 0; i < items.size(); ++i) {
      auto kv = Split(items[i], '=');
      bool ok = true;
      if (kv.size() != 2) Fail(op, "a query parameter is not one key and one value: " + items[i]);
      if (Unescape(kv[0], true, ok) != query[i].first || Unescape(kv[1], true, ok) != query[i].second || !ok)
        Fail(op, "a query parameter does not decode back: " + items[i]);
    }
  }
  return 0;
}
