// The HTTP/1.1 request writer and answer reader: heads, and bodies by length, by chunks or to the
// end of the stream.
#include "sdk/v2.0/client/http1.hpp"

#include <strings.h>

#include <algorithm>
#include <cctype>

#include "core/quote.hpp"

namespace skelda::sdk::client {
namespace {

// Parses one answer in two calls over a shared ReadBuffer: ReadResponseHead comes first and
// consumes through the blank line, then ReadResponseBody picks the framing from that head. Both
// use pending bytes before asking the ByteSource for more, so with chunked or length framing,
// bytes past the answer stay buffered for the next one. Views from Pending point into that buffer
// and must be taken again after a Fill or Consume. After an error, part of the answer may already
// be consumed.
std::string TooLarge(size_t limit) {
  return "response body larger than " + std::to_string(limit) + " bytes: refused, no answer of the API is that large";
}

// Reads until at least `n` bytes are pending.
Status Need(ReadBuffer& in, ByteSource& source, size_t n) {
  while (in.Pending().size() < n) {
    auto more = in.Fill(source);
    if (!more) return std::move(more).error();
    if (!*more) return Error("unexpected EOF in the response body");
  }
  return Ok();
}

// The position of the next CRLF, reading more while none is pending and at most `max` bytes are.
Result<size_t> Line(ReadBuffer& in, ByteSource& source, size_t max) {
  size_t eol;
  while ((eol = in.Pending().find("\r\n")) == std::string_view::npos) {
    if (in.Pending().size() > max) return Error("malformed chunked encoding");
    // Asking for one byte more than is pending forces at least one Fill; the end of the stream
    // becomes the EOF error of Need.
    SKELDA_TRY(Need(in, source, in.Pending().size() + 1));
  }
  // The same limit however the bytes arrived.
  if (eol > max) return Error("malformed chunked encoding");
  return eol;
}

// Appends the joined chunk data to `out` and leaves the buffer just past the empty line that ends
// the trailers.
Status ReadChunked(ReadBuffer& in, ByteSource& source, size_t limit, std::string& out) {
  for (;;) {
    auto eol = Line(in, source, 4096);
    if (!eol) return std::move(eol).error();
    std::string_view line = in.Pending().substr(0, *eol);
    // Drops a chunk extension: "3;x=y" becomes "3". Without a semicolon, find gives npos and the
    // whole line is kept.
    line = TrimBlanks(line.substr(0, line.find(';')));
    // Fifteen hex digits hold at most 60 bits, so neither the sum below nor `size + 2` can
    // overflow a 64-bit size_t.
    if (line.empty() || line.size() > 15) return Error("malformed chunked encoding");
    size_t size = 0;
    for (char ch : line) {
      if (!std::isxdigit(static_cast<unsigned char>(ch))) return Error("malformed chunked encoding");
      // Each digit shifts the earlier ones by 16: "1a" gives 1, then 1 * 16 + 10 = 26.
      size = size * 16 + static_cast<size_t>(std::isdigit(static_cast<unsigned char>(ch))
                                                 ? ch - '0'
                                                 : std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10);
    }
    in.Consume(*eol + 2);
    if (size == 0) break;
    // Tested before the chunk's data is awaited: with a limit of 1000, the size line "3e9" (1001)
    // is refused at once.
    if (size > limit || out.size() + size > limit) return Error(TooLarge(limit));
    // Waits for the data and its closing CRLF together, so both substr calls below stay within the
    // pending bytes.
    SKELDA_TRY(Need(in, source, size + 2));
    out.append(in.Pending().substr(0, size));
    // A wrong size shows up here: size 2 followed by "abc" finds "c\r" in place of the CRLF.
    if (in.Pending().substr(size, 2) != "\r\n") return Error("malformed chunked encoding");
    in.Consume(size + 2);
  }
  // Trailer lines up to the empty one.
  for (;;) {
    auto eol = Line(in, source, kMaxHeadBytes);
    if (!eol) return std::move(eol).error();
    // Trailer lines are discarded; `*eol == 0` means the CRLF came first, which is the empty line.
    in.Consume(*eol + 2);
    if (*eol == 0) return Ok();
  }
}

// The transfer codings of every Transfer-Encoding line, in order, without "identity" (which
// changes nothing), in lower case; `text` gets the lines as written.
std::vector<std::string> Codings(const ResponseHead& h, std::string& text) {
  std::vector<std::string> out;
  for (const auto& [k, v] : h.headers) {
    if (!IEquals(k, "Transfer-Encoding")) continue;
    if (!text.empty()) text += ", ";
    text += v;
    std::string_view rest = v;
    for (;;) {
      size_t comma = rest.find(',');
      std::string coding(TrimBlanks(rest.substr(0, comma)));
      for (char& c : coding) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // "identity, chunked" leaves just "chunked" in the list, while `text` keeps both for the
      // error message. Empty items between commas are skipped.
      if (!coding.empty() && coding != "identity") out.push_back(std::move(coding));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  return out;
}

}  // namespace

std::string WriteRequest(std::string_view method, std::string_view target, std::string_view authority,
                         const std::vector<std::string>& headers, const std::optional<std::string>& body) {
  std::string req;
  req.reserve(256 + (body ? body->size() : 0));
  req.append(method).append(" ").append(target).append(" HTTP/1.1\r\nHost: ").append(authority);
  req += "\r\nUser-Agent: skelda-cli\r\n";
  for (const auto& h : headers) req.append(h).append("\r\n");
  if (body || method == "POST" || method == "PUT" || method == "PATCH")
    req += "Content-Length: " + std::to_string(body ? body->size() : 0) + "\r\n";
  req += "\r\n";
  if (body) req += *body;
  return req;
}

std::string WriteConnectRequest(std::string_view hostport, std::string_view proxy_authorization) {
  std::string req;
  req.append("CONNECT ").append(hostport).append(" HTTP/1.1\r\nHost: ").append(hostport);
  req += "\r\nUser-Agent: skelda-cli\r\n";
  if (!proxy_authorization.empty()) req.append("Proxy-Authorization: ").append(proxy_authorization).append("\r\n");
  req += "\r\n";
  return req;
}

bool IEquals(std::string_view a, std::string_view b) {
  // The sizes must match first: strncasecmp reads up to a.size() bytes from both, and a view need
  // not end in a null.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The result is a view into the caller's text and must not outlive it. A '\r' is dropped at the
// back only.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::optional<std::string> ResponseHead::Get(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (IEquals(k, name)) return v;
  return std::nullopt;
}

bool ResponseHead::Has(std::string_view name, std::string_view token) const {
  for (const auto& [k, v] : headers) {
    if (!IEquals(k, name)) continue;
    std::string_view rest = v;
    while (!rest.empty()) {
      size_t comma = rest.find(',');
      // Whole items are compared, so the token "close" is found in "keep-alive, close" but not in
      // "closed".
      if (IEquals(TrimBlanks(rest.substr(0, comma)), token)) return true;
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  return false;
}

Result<ResponseHead> ReadResponseHead(ReadBuffer& in, ByteSource& source, bool& got_any) {
  size_t end;
  size_t searched = 0;
  while ((end = in.Pending().find("\r\n\r\n", searched)) == std::string_view::npos) {
    // The four-byte terminator may be split between two fills, so the next search starts three
    // bytes before the end: a pending "\r\n\r" is still matched once "\n" arrives, without
    // scanning the whole head again.
    searched = in.Pending().size() < 3 ? 0 : in.Pending().size() - 3;
    if (in.Pending().size() > kMaxHeadBytes)
      return Error("response headers larger than " + std::to_string(kMaxHeadBytes) + " bytes");
    auto more = in.Fill(source);
    if (!more) return std::move(more).error();
    if (!*more)
      return Error(in.Pending().empty() && !got_any ? "server closed the connection without an answer"
                                                    : "connection closed in the response headers");
    got_any = true;
  }
  // Covers a head that was already complete in the buffer, where the loop body never ran.
  got_any = true;
  // Repeats the limit for a head whose terminator arrived in the same fill that took it past the
  // limit.
  if (end > kMaxHeadBytes) return Error("response headers larger than " + std::to_string(kMaxHeadBytes) + " bytes");
  std::string_view text = in.Pending().substr(0, end);
  ResponseHead h;
  // `text` excludes the final CRLF, so an answer without header lines gives npos here and the
  // header loop is skipped.
  size_t eol = text.find("\r\n");
  std::string_view status_line = text.substr(0, eol);
  // In "HTTP/1.1 200" the minor digit is at index 7, the space at 8 and the status at 9 to 11; the
  // minimum size of 12 keeps these reads in range.
  if (status_line.size() < 12 || !status_line.starts_with("HTTP/1.") || status_line[8] != ' ' ||
      !std::isdigit(static_cast<unsigned char>(status_line[7])))
    return Error("malformed HTTP response " + Quote(status_line.substr(0, 64)));
  h.minor = status_line[7] - '0';
  for (int i = 9; i < 12; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(status_line[i])))
      return Error("malformed HTTP status code " + Quote(status_line.substr(9, 3)));
    h.status = h.status * 10 + (status_line[i] - '0');
  }
  while (eol != std::string_view::npos) {
    size_t start = eol + 2;
    eol = text.find("\r\n", start);
    std::string_view line = text.substr(start, eol == std::string_view::npos ? std::string_view::npos : eol - start);
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
      return Error("malformed MIME header line: " + Quote(line.substr(0, 64)));
    h.headers.emplace_back(std::string(TrimBlanks(line.substr(0, colon))),
                           std::string(TrimBlanks(line.substr(colon + 1))));
  }
  // Comes last because `text` and `line` view the buffer; the head owns copies. The extra 4 bytes
  // are the terminator.
  in.Consume(end + 4);
  return h;
}

// The order of the tests decides the framing: HEAD, then statuses without a body, then
// Transfer-Encoding, then Content-Length, then the end of the stream.
Status ReadResponseBody(ReadBuffer& in, ByteSource& source, const ResponseHead& h, bool head_request, size_t limit,
                        std::string& out, bool& reusable) {
  // HTTP/1.0 closes unless keep-alive is named; later minors stay open unless close is named.
  const bool close = h.minor == 0 ? !h.Has("Connection", "keep-alive") : h.Has("Connection", "close");
  reusable = !close;
  std::string coding_text;
  const std::vector<std::string> codings = Codings(h, coding_text);
  const std::optional<std::string> length = h.Get("Content-Length");
  if (head_request) {
    // No body follows; a server that sent one anyway would poison the next exchange.
    if (!codings.empty() || (length && TrimBlanks(*length) != "0")) reusable = false;
    return Ok();
  }
  // Nothing is read, so pending bytes belong to the next answer and `reusable` keeps the value the
  // Connection header gave it.
  if (h.status == 204 || h.status == 304 || h.status / 100 == 1) return Ok();
  if (!codings.empty()) {
    // Chunked must be the last coding and is the only one we read.
    if (codings.size() != 1 || codings[0] != "chunked")
      return Error("unsupported transfer encoding " + Quote(coding_text));
    // Chunked framing wins over a Content-Length; a server sending both is not trusted with
    // another request on the connection.
    if (length) reusable = false;
    return ReadChunked(in, source, limit, out);
  }
  if (length) {
    std::string_view v = TrimBlanks(*length);
    // Nineteen digits fit in 64 unsigned bits, so stoull below cannot go out of range. The digit
    // test also refuses "-1", which stoull would accept and wrap.
    if (v.empty() || v.size() > 19 || !std::all_of(v.begin(), v.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      return Error("bad Content-Length " + Quote(*length));
    // Repeated lines with the same text are accepted; the comparison is textual, so "5" and "05"
    // conflict.
    for (const auto& [k, other] : h.headers)
      if (IEquals(k, "Content-Length") && TrimBlanks(other) != v) return Error("conflicting Content-Length headers");
    unsigned long long n = std::stoull(std::string(v));
    // Refused from the head, before any of the body is read.
    if (n > limit) return Error(TooLarge(limit));
    out.reserve(static_cast<size_t>(n));
    // The whole body gathers in the buffer first, so a stream that ends early leaves `out` without
    // a partial body.
    SKELDA_TRY(Need(in, source, static_cast<size_t>(n)));
    out.append(in.Pending().substr(0, static_cast<size_t>(n)));
    in.Consume(static_cast<size_t>(n));
    return Ok();
  }
  // Neither: the body runs to the end of the stream.
  reusable = false;
  for (;;) {
    // The first pass takes what arrived along with the head. The limit is checked after appending,
    // so `out` may exceed it when the error is returned.
    out.append(in.Pending());
    in.Consume(in.Pending().size());
    if (out.size() > limit) return Error(TooLarge(limit));
    auto more = in.Fill(source);
    if (!more) return std::move(more).error();
    // Here the end of the stream is the normal end of the body, not an error.
    if (!*more) return Ok();
  }
}

}  // namespace skelda::sdk::client
