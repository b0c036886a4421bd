// The request writer, and the answer reader over a byte source that hands out a fixed text in small pieces.
#include "sdk/v2.0/client/http1.hpp"

#include <gtest/gtest.h>

#include <string>

namespace skelda::sdk::client {
namespace {

// Gives `text` `step` bytes at a time, then the end of the stream.
class TextSource : public ByteSource {
 public:
  // With steps of 3 the four-byte head terminator never arrives in one fill, so the reader has to
  // find it across fills.
  explicit TextSource(std::string text, size_t step = 3) : text_(std::move(text)), step_(step) {}
  Result<bool> ReadMore(std::string& into) override {
    if (pos_ >= text_.size()) return false;
    // The last piece may be shorter: 8 bytes come as 3, 3 and 2.
    size_t n = std::min(step_, text_.size() - pos_);
    into.append(text_, pos_, n);
    pos_ += n;
    return true;
  }

 private:
  std::string text_;
  size_t step_;
  size_t pos_ = 0;
};

// Gathers what the tests compare for one answer. When the head fails, the other fields keep their
// defaults, so `code` is 0.
struct Read {
  // Holds the error of the head if that failed, else the outcome of reading the body.
  Status status;
  int code = 0;
  std::string body;
  bool reusable = false;
  std::string rest;  // what stays buffered for the next answer
};

// Runs the head and body readers over one buffer, as for a single exchange on a connection.
Read ReadOne(const std::string& wire, bool head_request = false, size_t limit = 1 << 20) {
  TextSource source(wire);
  ReadBuffer in;
  bool got_any = false;
  Read r;
  auto head = ReadResponseHead(in, source, got_any);
  if (!head) {
    r.status = head.error();
    return r;
  }
  r.code = head->status;
  // `body` and `reusable` are passed by reference and may have been changed even when the status
  // is an error.
  r.status = ReadResponseBody(in, source, *head, head_request, limit, r.body, r.reusable);
  // Drains the source so that `rest` does not depend on the step: in the "length" case only "NE"
  // of "NEXT" is buffered when the body is done. value() can be used because TextSource never
  // returns an error.
  while (in.Fill(source).value()) {
  }
  r.rest = std::string(in.Pending());
  return r;
}

// Each case fixes the body, whether the connection may be used again, and the bytes left over.
// "NEXT" stands for the start of a following answer, so reading too far would shorten `rest`. In
// the trailer case, sizes 3 and 2 yield "abc" and "de", size 0 ends the data, and "T: v" is
// skipped.
TEST(Http1, Framings) {
  struct Case {
    const char* what;
    std::string wire;
    std::string body;
    bool reusable;
    std::string rest = "";
  } cases[] = {
      {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloNEXT", "hello", true, "NEXT"},
      {"chunked with extension and trailer",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nabc\r\n2\r\nde\r\n0\r\nT: v\r\n\r\nNEXT", "abcde",
       true, "NEXT"},
      {"to the close", "HTTP/1.1 200 OK\r\n\r\nall of it", "all of it", false},
      {"HTTP/1.0 closes", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", "ok", false},
      {"HTTP/1.0 keep-alive", "HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 2\r\n\r\nok", "ok", true},
      {"Connection: close", "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok", "ok", false},
      {"204 has no body", "HTTP/1.1 204 No Content\r\n\r\nNEXT", "", true, "NEXT"},
      // The last coding decides: identity changes nothing, chunked is read.
      {"identity then chunked",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n", "ab",
       true},
      {"one list", "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity, chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n", "ab", true},
      // Chunked wins over Content-Length, and the connection is not used again.
      {"chunked beside a length",
       "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n", "ab", false},
      {"identity alone is no coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nContent-Length: 1\r\n\r\nx",
       "x", true},
  };
  for (const auto& c : cases) {
    Read r = ReadOne(c.wire);
    // ASSERT ends the test at the first answer that fails to parse, and error() is evaluated only
    // in that failure. The EXPECT lines below let the remaining cases run.
    ASSERT_TRUE(r.status.ok()) << c.what << ": " << r.status.error().Text();
    EXPECT_EQ(r.body, c.body) << c.what;
    EXPECT_EQ(r.reusable, c.reusable) << c.what;
    EXPECT_EQ(r.rest, c.rest) << c.what;
  }
}

TEST(Http1, HeadAnswers) {
  // A HEAD answer announcing a body is not trusted to leave the connection clean.
  struct Case {
    std::string head;
    // False for the answers announcing 12 bytes or a chunked body, true when no body or a length
    // of 0 is announced.
    bool reusable;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\n\r\n", true},
      {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", true},
      {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n", false},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", false},
  };
  for (const auto& c : cases) {
    // Without the HEAD flag, the case with a length of 12 would end in an unexpected EOF, as its
    // text stops after the head.
    Read r = ReadOne(c.head, /*head_request=*/true);
    ASSERT_TRUE(r.status.ok()) << c.head;
    EXPECT_EQ(r.body, "") << c.head;
    EXPECT_EQ(r.reusable, c.reusable) << c.head;
  }
}

// Compares the full message of each failure, so rewording an error in the reader means changing
// its case here too.
TEST(Http1, Errors) {
  struct Case {
    std::string wire;
    std::string error;
  } cases[] = {
      {"", "server closed the connection without an answer"},
      {"HTTP/1.1 200 OK\r\nA: b", "connection closed in the response headers"},
      {"HTTP/2 200 OK\r\n\r\n", "malformed HTTP response \"HTTP/2 200 OK\""},
      {"HTTP/1.1 2x0 OK\r\n\r\n", "malformed HTTP status code \"2x0\""},
      {"HTTP/1.1 200 OK\r\nno colon\r\n\r\n", "malformed MIME header line: \"no colon\""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nab", "unexpected EOF in the response body"},
      {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", "bad Content-Length \"-1\""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", "conflicting Content-Length headers"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "malformed chunked encoding"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n", "malformed chunked encoding"},
      // Codings we do not read, and chunked anywhere but last or twice.
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", "unsupported transfer encoding \"gzip\""},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n\r\n",
       "unsupported transfer encoding \"chunked, gzip\""},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, chunked\r\n\r\n",
       "unsupported transfer encoding \"chunked, chunked\""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 2000\r\n\r\n",
       "response body larger than 1000 bytes: refused, no answer of the API is that large"},
      {"HTTP/1.1 200 OK\r\n\r\n" + std::string(1001, 'x'),
       "response body larger than 1000 bytes: refused, no answer of the API is that large"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e9\r\n",
       "response body larger than 1000 bytes: refused, no answer of the API is that large"},
  };
  for (const auto& c : cases) {
    // The limit of 1000 serves the last three cases: a length of 2000 and a chunk size of 3e9
    // (1001) are refused from the announcement alone, while the 1001 bytes without framing are
    // refused after being read. The other cases stay below it.
    Read r = ReadOne(c.wire, false, 1000);
    // Must be an ASSERT, since the next line takes the error out of the status.
    ASSERT_FALSE(r.status.ok()) << c.wire;
    EXPECT_EQ(r.status.error().Text(), c.error) << c.wire;
  }
}

// Requests as sent: a body, and a POST, PUT or PATCH without one, announce their length; the
// headers follow Host and User-Agent in their order.
TEST(Http1, RequestsAsWritten) {
  const std::vector<std::string> headers{"Accept: application/json", "Authorization: Basic eDp5"};
  struct Case {
    std::string method;
    std::optional<std::string> body;
    std::string wire;
  } cases[] = {
      {"GET", std::nullopt,
       "GET /api?q=1 HTTP/1.1\r\nHost: h:8\r\nUser-Agent: skelda-cli\r\nAccept: application/json\r\n"
       "Authorization: Basic eDp5\r\n\r\n"},
      {"DELETE", std::nullopt,
       "DELETE /api?q=1 HTTP/1.1\r\nHost: h:8\r\nUser-Agent: skelda-cli\r\nAccept: application/json\r\n"
       "Authorization: Basic eDp5\r\n\r\n"},
      {"POST", std::nullopt,
       "POST /api?q=1 HTTP/1.1\r\nHost: h:8\r\nUser-Agent: skelda-cli\r\nAccept: application/json\r\n"
       "Authorization: Basic eDp5\r\nContent-Length: 0\r\n\r\n"},
      {"PUT", "{\"a\":1}",
       "PUT /api?q=1 HTTP/1.1\r\nHost: h:8\r\nUser-Agent: skelda-cli\r\nAccept: application/json\r\n"
       "Authorization: Basic eDp5\r\nContent-Length: 7\r\n\r\n{\"a\":1}"},
  };
  for (const auto& c : cases) EXPECT_EQ(WriteRequest(c.method, "/api?q=1", "h:8", headers, c.body), c.wire);
  EXPECT_EQ(WriteConnectRequest("[::1]:443", ""),
            "CONNECT [::1]:443 HTTP/1.1\r\nHost: [::1]:443\r\nUser-Agent: skelda-cli\r\n\r\n");
  EXPECT_EQ(WriteConnectRequest("h:443", "Basic cDpx"),
            "CONNECT h:443 HTTP/1.1\r\nHost: h:443\r\nUser-Agent: skelda-cli\r\nProxy-Authorization: Basic "
            "cDpx\r\n\r\n");
}

}  // namespace
}  // namespace skelda::sdk::client
