// Reading result records: media-type checks, declared headers, payload errors.
#include "sdk/v2.0/client/operation.hpp"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "core/text.hpp"
#include "sdk/v2.0/client/url.hpp"

namespace skelda::sdk::client {

bool Params::HasHeader(std::string_view name) const {
  const std::string lower = core::AsciiLower(name);
  for (const auto& header : headers_)
    if (core::AsciiLower(header.first) == lower) return true;
  return false;
}

namespace detail {

// Supplies the checks and header readers behind the result records. The ReadResult overloads here
// fill their records from headers alone and ignore the body; those for payloads also use the JSON
// check and wrap decoding errors with the operation ID. An absent text header reads as empty, but
// a malformed integer header is an error.
Status CheckJsonBody(const Operation& op, const Answer& answer, const char* type_name) {
  if (answer.media_type == "application/json") return Ok();
  return Error(std::string(op.id) + ": cannot read a " + answer.media_type + " body as " + type_name);
}

Error PayloadError(const Operation& op, const Error& cause) {
  return Error::Wrap(op.id, cause);
}

std::string TextHeader(const Answer& answer, std::string_view name) {
  return answer.http.Header(name).value_or("");
}

Result<int64_t> IntegerHeader(const Answer& answer, std::string_view name) {
  auto value = answer.http.Header(name);
  if (!value || value->empty()) return int64_t{0};  // an empty header counts as absent
  const char* begin = value->c_str();
  char* end = nullptr;
  // strtoll reports overflow through errno and does not clear it on success, so an old ERANGE
  // would look like a failure.
  errno = 0;
  long long n = std::strtoll(begin, &end, 10);
  // The first-character test refuses leading blanks, which strtoll would skip; "12x" fails because
  // `end` stops at the "x".
  if (value->empty() || *end != '\0' || errno == ERANGE || !(std::isdigit(static_cast<unsigned char>(*begin)) || *begin == '-' || *begin == '+'))
    return Error(std::string(name) + " in header must be of type int64: " + Quote(*value));
  return static_cast<int64_t>(n);
}

}  // namespace detail

Status ReadResult(const Operation&, const Answer& answer, CreatedResponse& out) {
  out.Location = detail::TextHeader(answer, "Location");
  out.XRequestId = detail::TextHeader(answer, "X-Request-Id");
  return Ok();
}

Status ReadResult(const Operation&, const Answer& answer, EmptyResponse& out) {
  out.XRequestId = detail::TextHeader(answer, "X-Request-Id");
  return Ok();
}

}  // namespace skelda::sdk::client
