// The HTTP/1.1 answer reader on any bytes, read as a kept-alive connection reads them: answer
// after answer until one fails, the stream ends or the framing closes the connection. The
// outcome must not depend on how the bytes arrive: the same text handed over in pieces of one
// size and all at once gives the same answers, errors and leftover bytes, and no body passes
// the limit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sdk/v2.0/client/http1.hpp"

namespace {

using namespace skelda::sdk::client;  // NOLINT: a fuzz target of this one module

class PieceSource : public ByteSource {
 public:
  PieceSource(std::string_view text, size_t step) : text_(text), step_(step) {}
  skelda::Result<bool> ReadMore(std::string& into) override {
    if (pos_ >= text_.size()) return false;
    size_t n = std::min(step_, text_.size() - pos_);
    into.append(text_.substr(pos_, n));
    pos_ += n;
    return true;
  }

 private:
  std::string_view text_;
  size_t step_;
  size_t pos_ = 0;
};

// Every answer as one line of text, then how reading ended.
std::string Transcript(std::string_view wire, size_t step, bool head_request, size_t limit) {
  PieceSource source(wire, step);
  ReadBuffer in;
  std::string out;
  for (int answers = 0; answers < 64; ++answers) {
    bool got_any = false;
    auto head = ReadResponseHead(in, source, got_any);
    if (!head) return out + "head error: " + head.error().Text();
    std::string body;
    bool reusable = false;
    skelda::Status read = ReadResponseBody(in, source, *head, head_request, limit, body, reusable);
    if (!read.ok()) return out + "body error: " + read.error().Text();
    if (body.size() > limit) {
      std::fprintf(stderr, "http1: a body of %zu bytes passed the limit of %zu\n", body.size(), limit);
      std::abort();
    }
    out += std::to_string(head->status) + " " + std::to_string(head->headers.size()) + " headers, body " +
           std::to_string(body.size()) + ": " + body + (reusable ? " (reusable)\n" : " (closes)\n");
    if (!reusable) break;
  }
  while (true) {
    auto more = in.Fill(source);
    if (!more.ok() || !*more) break;
  }
  return out + "left " + std::string(in.Pending());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte: the piece size (1 to 16), a HEAD request, and a small or large body limit.
  const size_t step = (data[0] & 15) + 1;
  const bool head_request = (data[0] & 16) != 0;
  const size_t limit = (data[0] & 32) ? size_t{64} << 20 : 100;
  std::string_view wire(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string pieces = Transcript(wire, step, head_request, limit);
  const std::string whole = Transcript(wire, wire.size() + 1, head_request, limit);
  if (pieces != whole) {
    std::fprintf(stderr,
                 "http1: pieces of %zu bytes read otherwise than the whole text\n--- pieces\n%s\n--- whole\n%s\n", step,
                 pieces.c_str(), whole.c_str());
    std::abort();
  }
  return 0;
}
