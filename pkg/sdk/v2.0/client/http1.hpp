// HTTP/1.1 framing: requests as written, and answers read: the status line, the header lines, and
// the body by Content-Length, by chunked coding or to the end of the stream. It reads from any
// source of bytes (a socket, a TLS session, a test's string), so the transport, the tests and the
// fuzzer share one reader.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"

namespace skelda::sdk::client {

inline constexpr size_t kMaxHeadBytes = size_t{1} << 20;

// Where answers come from: appends the bytes that arrive next to `into`; false at the end of the
// stream. An error (a timeout, a reset) stops the reading with that error.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual Result<bool> ReadMore(std::string& into) = 0;
};

// Bytes received and not yet read: what follows one answer on a kept-alive connection.
class ReadBuffer {
 public:
  std::string_view Pending() const { return std::string_view(data_).substr(pos_); }
  void Consume(size_t n) {
    pos_ += n;
    if (pos_ == data_.size()) {
      data_.clear();
      pos_ = 0;
    }
  }
  // Reads more from `source`; false at its end.
  Result<bool> Fill(ByteSource& source) { return source.ReadMore(data_); }

 private:
  std::string data_;
  size_t pos_ = 0;
};

struct ResponseHead {
  int status = 0;
  int minor = 1;  // HTTP/1.minor
  std::vector<std::pair<std::string, std::string>> headers;
  // The first value of a header, matched without regard to case.
  std::optional<std::string> Get(std::string_view name) const;
  // Whether a comma-separated header, over all its lines, holds the token.
  bool Has(std::string_view name, std::string_view token) const;
};

// Reads one head. `got_any` tells whether any byte of it arrived: a kept-alive connection the
// server had closed gives none.
Result<ResponseHead> ReadResponseHead(ReadBuffer& in, ByteSource& source, bool& got_any);

// Reads the body `head` announces into `out`, refusing one beyond `limit` bytes. `reusable` tells
// whether the stream can carry another exchange afterwards: false after a body read to the end,
// after chunked coding beside a Content-Length, and after a HEAD answer announcing a body (a
// server that means one may still send it).
Status ReadResponseBody(ReadBuffer& in, ByteSource& source, const ResponseHead& head, bool head_request, size_t limit,
                        std::string& out, bool& reusable);

// One request as sent: the request line with `target` (the origin form, or the absolute form to a
// proxy), Host `authority`, "User-Agent: skelda-cli", the `headers` ("Name: value") in order,
// Content-Length for a body (and 0 for a POST, PUT or PATCH without one), then the body.
std::string WriteRequest(std::string_view method, std::string_view target, std::string_view authority,
                         const std::vector<std::string>& headers, const std::optional<std::string>& body);

// The CONNECT request that opens a tunnel to `hostport` through a proxy; `proxy_authorization`
// is the header's value, none when empty.
std::string WriteConnectRequest(std::string_view hostport, std::string_view proxy_authorization);

// Case-insensitive ASCII comparison and blank trimming for header text.
bool IEquals(std::string_view a, std::string_view b);
std::string_view TrimBlanks(std::string_view s);

}  // namespace skelda::sdk::client
